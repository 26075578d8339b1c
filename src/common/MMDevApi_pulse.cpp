/*
 * Reads and sets the volume of the server's default output as a percentage, through PulseAudio.
 * withServer runs a private main loop of at most 400 polls of up to 5 ms each, hands the context
 * to `work` once it is ready, and keeps polling until the callbacks set `done`. SpeakerVolume asks
 * once for the default sink's info. SetSpeakerVolume first makes that same query to learn the
 * channel count, then connects again to set the volume.
 */
#include "MMDevApi.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <functional>

namespace tavlo {

namespace {

constexpr int kTimeoutIterations = 400; // of at most 5 ms each

// Connects to the sound server, runs `work` once connected and iterates until `done` or the
// time runs out. False when no server could be reached in time.
bool withServer(const std::function<void(pa_context*, bool& done)>& work) {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return false;
    pa_context* ctx = pa_context_new(pa_mainloop_get_api(loop), "TavloPlayer volume");
    bool ok = false;
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        bool started = false, done = false;
        // Stops early on `done`, or when the context fails or ends. Otherwise it runs out after
        // the last iteration.
        for (int i = 0; i < kTimeoutIterations && !done; ++i) {
            pa_mainloop_prepare(loop, 5000);
            pa_mainloop_poll(loop);
            pa_mainloop_dispatch(loop);
            const pa_context_state_t st = pa_context_get_state(ctx);
            if (st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED) break;
            // The state stays READY on later iterations, so `started` keeps `work` from sending
            // its request twice.
            if (st == PA_CONTEXT_READY && !started) {
                started = true;
                work(ctx, done);
            }
        }
        // A timeout or a lost connection leaves `done` false, so the caller gets false even if a
        // request went out.
        ok = done;
        pa_context_disconnect(ctx);
    }
    if (ctx) pa_context_unref(ctx);
    pa_mainloop_free(loop);
    return ok;
}

struct TSinkQuery {
    bool* Done;
    std::optional<pa_cvolume> Volume;
};

// Called once per matching sink and then once more with `eol` nonzero: positive at the list's end,
// negative on error. Both end the run. After an error, Volume stays empty.
void onSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* q = static_cast<TSinkQuery*>(data);
    if (eol != 0) {
        *q->Done = true;
        return;
    }
    if (info) q->Volume = info->volume;
}

// Called when the server answers the set request; it ends the run.
void onSuccess(pa_context*, int, void* data) {
    *static_cast<bool*>(data) = true;
}

} // namespace

std::optional<int> SpeakerVolume() {
    // Done is filled in inside `work`, because the flag lives in withServer's frame.
    TSinkQuery q{nullptr, std::nullopt};
    const bool ok = withServer([&](pa_context* ctx, bool& done) {
        q.Done = &done;
        if (pa_operation* op = pa_context_get_sink_info_by_name(ctx, "@DEFAULT_SINK@", onSink, &q))
            pa_operation_unref(op);
        else
            done = true;
    });
    if (!ok || !q.Volume) return std::nullopt;
    // Averages the channels, then rounds to a percent: 32768 of a norm of 65536 gives (3276800 +
    // 32768) / 65536 = 50. Volumes above the norm clamp to 100.
    const pa_volume_t v = pa_cvolume_avg(&*q.Volume);
    return std::clamp(int((uint64_t(v) * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM), 0, 100);
}

bool SetSpeakerVolume(int percent) {
    percent = std::clamp(percent, 0, 100);
    // The new volume has as many channels as the output.
    TSinkQuery q{nullptr, std::nullopt};
    withServer([&](pa_context* ctx, bool& done) {
        q.Done = &done;
        if (pa_operation* op = pa_context_get_sink_info_by_name(ctx, "@DEFAULT_SINK@", onSink, &q))
            pa_operation_unref(op);
        else
            done = true;
    });
    // If the query failed or timed out there is no channel count, so nothing is set.
    if (!q.Volume) return false;
    const uint8_t channels = q.Volume->channels;
    bool set = false;
    const bool ok = withServer([&](pa_context* ctx, bool& done) {
        pa_cvolume vol;
        // Every channel gets the same value, e.g. 50% gives 65536 * 50 / 100 = 32768.
        pa_cvolume_set(&vol, channels, pa_volume_t(uint64_t(PA_VOLUME_NORM) * percent / 100));
        if (pa_operation* op =
                pa_context_set_sink_volume_by_name(ctx, "@DEFAULT_SINK@", &vol, onSuccess, &done)) {
            pa_operation_unref(op);
            // `set` only records that the request was sent; `ok` records that the server answered
            // it.
            set = true;
        } else {
            done = true;
        }
    });
    return ok && set;
}

} // namespace tavlo
