#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "media/WavCapture.h"
#include "media/WavFile.h"

// Records the sound input into a WAV file that holds only its header (made by CreateWav), on
// GStreamer (WavCapture). Only one file is open at a time; closing it while it records gives
// the recording up.
class GstRecorder : public QObject {
    Q_OBJECT
  public:
    ~GstRecorder() override;

    // Takes the file to record into; throws EMCIDeviceError when it is not such a file.
    void open(const QString& file);
    bool isOpen() const { return format_.has_value(); }
    void close();
    // Starts recording into the open file; throws EMCIDeviceError when none is open.
    void start();
    // Ends the recording; the file is complete.
    void stop();
    // The recording is in `file`: throws EMCIDeviceError when nothing was recorded into it.
    void save(const QString& file);
    bool recording() const;
    qint64 lengthMs() const;

  signals:
    // The input failed after the recording had started; what came before is kept.
    void failed(const QString& reason);
    // The input's loudest sample of the last tenth of a second, in dB (0 is full scale).
    void level(double peakDb);

  private:
    QString target_;
    std::optional<media::WavFormat> format_;  // set while a file is open
    std::unique_ptr<WavCapture> capture_;
    bool recorded_ = false;
};
