// The MIDI reader: any bytes are refused with a reason or read as a song whose events are in
// playing order, within its length, and whose length is at most an hour.
#include <QByteArray>

#include "FuzzDir.h"
#include "media/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)midifile::looksLikeMidi(bytes);
    QString why;
    const std::optional<midifile::Song> song = midifile::parse(bytes, &why);
    if (!song) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(song->lengthUs >= 0 && song->lengthUs <= std::int64_t{3600} * 1000000);
    std::int64_t last = 0;
    for (const midifile::Event& e : song->events) {
        FUZZ_CHECK(e.us >= last && e.us <= song->lengthUs);
        FUZZ_CHECK(e.status >= 0x80 && e.status < 0xF0);
        last = e.us;
    }
    return 0;
}
