#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The recorder's WAV files: a 44-byte PCM header (RIFF, "fmt " and "data" chunks) and the
// samples after it, nothing else.
namespace media {

// The header's size: the samples start after it.
constexpr int kWavHeaderBytes = 44;
// Where the header holds its two sizes, which a recording rewrites as samples come in.
constexpr int kWavRiffSizeAt = 4;
constexpr int kWavDataSizeAt = 40;
// The most samples a file can say it holds: the RIFF size must stay below 4 GiB.
constexpr std::uint32_t kWavMaxDataBytes = 0xFFFFFFFFU - (kWavHeaderBytes - 8);
// The RIFF size for `dataBytes` of samples: the file after its first eight bytes.
constexpr std::uint32_t wavRiffSize(std::uint32_t dataBytes) {
    return dataBytes + (kWavHeaderBytes - 8);
}

struct WavFormat {
    int channels = 2;  // 1 or 2
    int bits = 16;     // 8 (unsigned) or 16 (signed little-endian)
    int rate = 44100;  // samples per second
    int blockAlign() const { return channels * (bits / 8); }
    int byteRate() const { return channels * rate * (bits / 8); }
};

// The 44 bytes of the header for `format` with `dataBytes` of samples.
QByteArray wavHeader(const WavFormat& format, std::uint32_t dataBytes);

// The format of a file made by CreateWav (or any 44-byte-header PCM file); nothing when the
// file is not one.
std::optional<WavFormat> readWavFormat(const QString& file);
// The format of a file that is such a header with no samples yet (a file made for recording
// into); nothing for any other file.
std::optional<WavFormat> emptyRecordingFormat(const QString& file);

// After a recording: drops a partial last frame and writes the RIFF and data sizes that match
// the samples in the file. Throws AppError naming the file when it cannot.
void finishWav(const QString& file, const WavFormat& format);
// The loudest sample of the recording in dBFS (0 is full scale), read in blocks; -infinity for
// a file of silence or with no samples, nothing when it is not such a file.
std::optional<double> peakDbfs(const QString& file);
// Cuts the file back to its header (a recording that was abandoned).
void truncateToHeader(const QString& file);

}  // namespace media

// Creates (or replaces) the file with the header for an empty recording in that format.
// Throws AppError naming the file when it cannot be written.
void CreateWav(std::uint16_t channels, std::uint16_t bits, std::int32_t rate, const QString& file);
