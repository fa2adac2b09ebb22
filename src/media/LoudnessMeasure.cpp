/*
 * Measures one sound file's loudness by decoding it to stereo floats in a GStreamer pipeline that
 * ends in an appsink, feeding each buffer to an EBU R128 meter, then writing the result as text to
 * an output file. makePipeline chooses between the program's MIDI source and a decodebin chain.
 * feed makes the meter from the first buffer. measureLoudness pulls samples until end of stream, a
 * failed feed or an error on the bus. Only a run that reached end of stream, with no bus error and
 * a meter made, writes a level.
 */
#include "media/LoudnessMeasure.h"

#include <ebur128.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/NativePath.h"
#include "media/Loudness.h"
#include "media/MidiSource.h"
#include "media/SoundPipeline.h"

namespace media {
namespace {

// ebur128_destroy takes the address of the pointer, so this deleter adapts it and the meter is
// freed on every return from measureLoudness.
struct StateFree {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, StateFree>;

// The pipeline that gives the file's sound to `sink` as interleaved stereo floats.
GstElement* makePipeline(const char* file, GstElement*& sink) {
    const QString path = nativepath::decode(file);
    // A MIDI file is rendered by MidiSource with the program's synthesiser rather than passed to
    // decodebin.
    if (SoundPipeline::kindFor(dtAutoSelect, path) == SoundPipeline::Kind::Midi) {
        MidiSource* midi = nullptr;
        GstElement* source = MidiSource::make(midi);
        sink = gst_element_factory_make("appsink", nullptr);
        if (source == nullptr || sink == nullptr) {
            return nullptr;
        }
        midi->setFile(path);
        midi->setPlaying(true);  // renders from the first buffer: nothing else plays here
        GstElement* pipeline = gst_pipeline_new(nullptr);
        gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
        // MidiSource already offers interleaved stereo F32LE, the same format the decoder chain
        // converts to, so no converter sits between source and sink.
        gst_element_link(source, sink);
        return pipeline;
    }
    GError* error = nullptr;
    // The caps filter makes audioconvert turn any channel count into two interleaved floats, which
    // is the layout feed and the two-channel meter expect.
    GstElement* pipeline = gst_parse_launch(
        "filesrc name=in ! decodebin ! audioconvert ! "
        "audio/x-raw,format=F32LE,layout=interleaved,channels=2 ! appsink name=out",
        &error);
    if (pipeline == nullptr || error != nullptr) {
        if (error != nullptr) {
            g_printerr("%s\n", error->message);
            g_error_free(error);
        }
        return nullptr;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    g_object_set(source, "location", file, nullptr);
    gst_object_unref(source);
    sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // The sink pointer stays valid only until the pipeline is unreffed.
    gst_object_unref(sink);  // the pipeline holds it
    return pipeline;
}

// Feeds one buffer to the meter, made at the first with the buffer's rate.
bool feed(GstSample* sample, Meter& meter) {
    // The rate is known only from the first sample's caps, so the meter is created here and later
    // samples are measured at that same rate.
    if (!meter) {
        const GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int rate = 0;
        if (!gst_structure_get_int(caps, "rate", &rate) || rate <= 0) {
            return false;
        }
        meter.reset(ebur128_init(2, static_cast<unsigned long>(rate),
                                 EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
        if (!meter) {
            return false;
        }
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return false;
    }
    // Each frame is two 4-byte floats, so a 4096-byte buffer gives 512 frames.
    const std::size_t frames = map.size / (2 * sizeof(float));
    const int result =
        ebur128_add_frames_float(meter.get(), reinterpret_cast<const float*>(map.data), frames);
    gst_buffer_unmap(buffer, &map);
    return result == EBUR128_SUCCESS;
}

bool failedOnBus(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (message == nullptr) {
        return false;
    }
    GError* e = nullptr;
    gst_message_parse_error(message, &e, nullptr);
    g_printerr("%s\n", e != nullptr ? e->message : "error");
    g_clear_error(&e);
    gst_message_unref(message);
    return true;
}

}  // namespace

int measureLoudness(const char* in, const char* out) {
    // Measuring must never take the processor from the bell that is playing meanwhile.
    if (nice(10) == -1) {
        // Kept at the program's priority: it still measures.
    }
    gst_init(nullptr, nullptr);
    GstElement* sink = nullptr;
    GstElement* pipeline = makePipeline(in, sink);
    if (pipeline == nullptr) {
        return 1;
    }
    g_object_set(sink, "sync", FALSE, nullptr);  // as fast as the processor goes
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    Meter meter;
    bool whole = false;
    for (;;) {
        // The half-second timeout lets a loop with no sample check end of stream and then the bus
        // for an error, instead of blocking.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), GST_SECOND / 2);
        if (sample != nullptr) {
            const bool fed = feed(sample, meter);
            gst_sample_unref(sample);
            if (!fed) {
                break;
            }
        } else if (gst_app_sink_is_eos(GST_APP_SINK(sink))) {
            whole = true;
            break;
        } else if (failedOnBus(pipeline)) {
            break;
        }
    }
    // An error found after end of stream still fails the run, and a file that gave no sample has
    // no meter, so it fails too.
    whole = whole && !failedOnBus(pipeline) && meter;
    loudness::Level level;
    if (whole) {
        double lufs = 0;
        double peak = 0;
        double channelPeak = 0;
        whole = ebur128_loudness_global(meter.get(), &lufs) == EBUR128_SUCCESS;
        for (unsigned channel = 0; whole && channel < 2; ++channel) {
            whole = ebur128_true_peak(meter.get(), channel, &channelPeak) == EBUR128_SUCCESS;
            peak = std::max(peak, channelPeak);
        }
        // -HUGE_VAL for a sound with nothing above the gate.
        level.lufs = std::max(lufs, loudness::kSilent);
        // The peak is linear; 0.5 gives 20·log10(0.5) ≈ -6.02 dBTP, and a zero peak would give
        // -infinity, so it is clamped to kSilent.
        level.peakDb =
            peak > 0 ? std::max(20 * std::log10(peak), loudness::kSilent) : loudness::kSilent;
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!whole) {
        return 1;
    }
    QFile file(nativepath::decode(out));
    const QByteArray text = loudness::format(level).toLatin1();
    // Returns 0 only if OUT opens, receives every byte of the text and flushes; any shortfall
    // returns 1.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(text) == text.size() && file.flush()
               ? 0
               : 1;
}

}  // namespace media
