/*
 * Writes, validates and repairs the fixed 44-byte PCM WAV header used for recordings. wavHeader
 * builds the header field by field in little-endian order. readWavFormat accepts only that exact
 * layout with 1 or 2 channels and 8 or 16 bits. finishWav rewrites the sizes to match the bytes
 * actually on disk, and peakDbfs scans the samples after the header. CreateWav makes the
 * header-only file that a recording is opened on.
 */
#include "media/WavFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/AppError.h"

namespace media {

namespace {

// This caps the rate readWavFormat accepts. At 768000 Hz with 2 channels and 16 bits, the byte
// rate is 3,072,000, well within int.
constexpr int kMaxRate = 768000;

void put16(QByteArray& out, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

AppError fileError(const QString& what, const QString& file, const QString& why) {
    // The message reads as the action, then the file with native separators, then the reason after
    // a full-width colon.
    return AppError(QStringLiteral("%1 %2：%3").arg(what, QDir::toNativeSeparators(file), why));
}

}  // namespace

QByteArray wavHeader(const WavFormat& f, std::uint32_t dataBytes) {
    QByteArray out;
    out.reserve(kWavHeaderBytes);
    // The fields add up to 44 bytes. With dataBytes 0, the RIFF size written is 36.
    out.append("RIFF", 4);
    put32(out, wavRiffSize(dataBytes));
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    // 16 is the size of the fmt chunk for plain PCM, with no extension.
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint16_t>(f.channels));
    put32(out, static_cast<std::uint32_t>(f.rate));
    put32(out, static_cast<std::uint32_t>(f.byteRate()));
    put16(out, static_cast<std::uint16_t>(f.blockAlign()));
    put16(out, static_cast<std::uint16_t>(f.bits));
    out.append("data", 4);
    put32(out, dataBytes);
    return out;
}

std::optional<double> peakDbfs(const QString& file) {
    const std::optional<WavFormat> format = readWavFormat(file);
    QFile in(file);
    if (!format || !in.open(QIODevice::ReadOnly) || !in.seek(kWavHeaderBytes)) {
        return std::nullopt;
    }
    // For 16-bit, a full-scale peak of 32768 gives 0 dB and 16384 gives about -6.02 dB. For 8-bit,
    // a sample of 0 gives |0-128| = 128, which is 0 dB.
    int peak = 0;  // distance from silence, in the sample's own steps
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        // An empty read stops the loop, so a read error cannot keep atEnd() false forever.
        if (block.isEmpty()) {
            break;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(block.constData());
        if (format->bits == 8) {
            for (qsizetype i = 0; i < block.size(); ++i) {
                peak = std::max(peak, std::abs(int{b[i]} - 128));
            }
        } else {
            // Blocks are 65536 bytes, an even count, so a 16-bit sample never splits across two
            // blocks; a lone final byte is skipped.
            for (qsizetype i = 0; i + 1 < block.size(); i += 2) {
                peak = std::max(peak, std::abs(int{qFromLittleEndian<qint16>(b + i)}));
            }
        }
    }
    const double full = format->bits == 8 ? 128.0 : 32768.0;
    return peak == 0 ? -std::numeric_limits<double>::infinity() : 20.0 * std::log10(peak / full);
}

std::optional<WavFormat> readWavFormat(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray h = in.read(kWavHeaderBytes);
    // The header must have RIFF at 0, "WAVEfmt " at 8, format tag 1 at 20 and "data" at 36. A file
    // with any other chunk between them is refused.
    if (h.size() != kWavHeaderBytes || !h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt " ||
        h.mid(36, 4) != "data" || qFromLittleEndian<std::uint16_t>(h.constData() + 20) != 1) {
        return std::nullopt;
    }
    WavFormat f;
    f.channels = qFromLittleEndian<std::uint16_t>(h.constData() + 22);
    f.rate = static_cast<int>(qFromLittleEndian<std::uint32_t>(h.constData() + 24));
    f.bits = qFromLittleEndian<std::uint16_t>(h.constData() + 34);
    // A rate beyond any sound card's is no recording of ours (and would overflow the byte rate).
    if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16) || f.rate <= 0 ||
        f.rate > kMaxRate) {
        return std::nullopt;
    }
    return f;
}

std::optional<WavFormat> emptyRecordingFormat(const QString& file) {
    // Exactly 44 bytes means a header with no samples yet.
    return QFile(file).size() == kWavHeaderBytes ? readWavFormat(file) : std::nullopt;
}

void finishWav(const QString& file, const WavFormat& format) {
    QFile out(file);
    if (!out.open(QIODevice::ReadWrite)) {
        throw fileError(QStringLiteral("无法保存录音"), file, out.errorString());
    }
    const qint64 samples = std::max<qint64>(0, out.size() - kWavHeaderBytes);
    // For stereo 16-bit, blockAlign is 4, so 1003 sample bytes become 1000 and the resize below
    // cuts off the partial frame.
    const qint64 whole = samples - samples % format.blockAlign();
    const std::uint32_t data =
        static_cast<std::uint32_t>(std::min<qint64>(whole, kWavMaxDataBytes));
    if (!out.resize(kWavHeaderBytes + data) || !out.seek(0) ||
        out.write(wavHeader(format, data)) != kWavHeaderBytes || !out.flush()) {
        throw fileError(QStringLiteral("无法保存录音"), file, out.errorString());
    }
}

void truncateToHeader(const QString& file) {
    QFile out(file);
    // Any failure to resize is not reported to the caller.
    out.resize(kWavHeaderBytes);
}

}  // namespace media

void CreateWav(std::uint16_t channels, std::uint16_t bits, std::int32_t rate, const QString& file) {
    media::WavFormat f;
    f.channels = channels;
    f.bits = bits;
    f.rate = rate;
    QFile out(file);
    // Truncate replaces any existing file. The header written says 0 data bytes, so
    // emptyRecordingFormat recognizes the file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(media::wavHeader(f, 0)) != media::kWavHeaderBytes || !out.flush()) {
        throw AppError(QStringLiteral("无法创建 %1：%2")
                           .arg(QDir::toNativeSeparators(file), out.errorString()));
    }
}
