#pragma once

#include <QByteArray>
#include <QString>

// Small sound files made by the tests themselves.
namespace testmedia {

// A PCM WAV file of a 440 Hz tone, 16-bit mono 44.1 kHz, its peak `amplitude` (of 32767).
void writeWav(const QString& path, int milliseconds, int amplitude = 8000);
// A standard MIDI file playing a few notes for about `milliseconds`.
void writeMidi(const QString& path, int milliseconds);
// Bytes that are no sound file of any kind.
QByteArray noise(int bytes);
// Encodes a tone with GStreamer: "mp3" (lamemp3enc) or "wma" (avenc_wmav2 in ASF).
bool encode(const QString& path, const QString& kind, int milliseconds);

}  // namespace testmedia
