#pragma once

// The work of the measuring helper (the program run with kMeasureFlag IN OUT): plays IN as the
// player would (a MIDI file through the program's synthesiser, anything else through
// GStreamer's decoders, as stereo), as fast as it can, and writes its integrated loudness and
// true peak (loudness::format) to OUT. Returns 0 when OUT holds them, 1 when IN could not be
// played to its end or OUT not written.
namespace media {

inline constexpr const char* kMeasureFlag = "--measure-loudness";

int measureLoudness(const char* in, const char* out);

}  // namespace media
