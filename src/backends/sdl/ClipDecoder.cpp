#include "backends/sdl/ClipDecoder.hpp"

#include "backends/sdl/ChannelMix.hpp"

#include <SDL.h>
#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>
#include <memory>
#include <numeric>

namespace sdl {

namespace {

// A decoded clip as its file holds it: interleaved frames.
struct Pcm {
    std::vector<Uint8> bytes;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 1;
    int rate = kMixRate;
};

// Into the mixer's format in one conversion (SDL_AudioCVT converts the whole
// clip, to its exact length: SDL_AudioStream keeps its last few hundred
// samples). The clip is converted as if it ran round, a little of its end
// before its start and of its start after its end, so a loop's seam is
// resampled like the rest of it rather than against silence; a one-shot
// starts and ends faded, where the two are the same.
std::vector<int16_t> toMixFormat(const Pcm& in) {
    const std::size_t frameBytes = SDL_AUDIO_BITSIZE(in.format) / 8 * static_cast<std::size_t>(in.channels);
    const std::size_t frames = in.bytes.size() / frameBytes;
    if (frames == 0 || in.rate <= 0) return {};
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, in.format, static_cast<Uint8>(in.channels), in.rate, AUDIO_S16SYS, 1, kMixRate);
    if (built < 0) return {};
    if (built == 0) { // stored as the mixer plays it: sample for sample
        std::vector<int16_t> out(frames);
        std::memcpy(out.data(), in.bytes.data(), frames * sizeof(int16_t));
        return out;
    }
    // The wrap is a whole number of steps of both rates, so the clip's first
    // sample falls on an output sample.
    const long g = std::gcd(static_cast<long>(in.rate), static_cast<long>(kMixRate));
    const long stepIn = in.rate / g, stepOut = kMixRate / g;
    const long steps = (32 + stepOut - 1) / stepOut; // some 32 samples at the mixer's rate
    const std::size_t wrapIn = static_cast<std::size_t>(steps * stepIn),
                      wrapOut = static_cast<std::size_t>(steps * stepOut);
    const std::size_t total = frames + 2 * wrapIn;
    if (total * frameBytes * static_cast<std::size_t>(cvt.len_mult) > static_cast<std::size_t>(INT_MAX)) return {};
    std::vector<Uint8> buffer(total * frameBytes * static_cast<std::size_t>(cvt.len_mult));
    for (std::size_t f = 0; f < total; ++f) {
        const std::size_t from = (f + frames - wrapIn % frames) % frames;
        std::memcpy(&buffer[f * frameBytes], &in.bytes[from * frameBytes], frameBytes);
    }
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(total * frameBytes);
    if (SDL_ConvertAudio(&cvt) != 0) return {};
    const std::size_t made = static_cast<std::size_t>(cvt.len_cvt) / sizeof(int16_t);
    const std::size_t rate = static_cast<std::size_t>(in.rate);
    const std::size_t want = (frames * kMixRate + rate / 2) / rate; // the clip's length, rounded
    if (made < wrapOut + want) return {};
    std::vector<int16_t> out(want);
    std::memcpy(out.data(), buffer.data() + wrapOut * sizeof(int16_t), want * sizeof(int16_t));
    return out;
}

void append(Pcm& pcm, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const Uint8*>(data);
    pcm.bytes.insert(pcm.bytes.end(), p, p + bytes);
}

constexpr int kOpusRate = 48000; // libopusfile always decodes at 48 kHz

// False with OP_ENOTFORMAT in `status` when the file is not Opus at all.
bool decodeOpus(const std::filesystem::path& file, Pcm& pcm, int& status) {
    struct Free {
        void operator()(OggOpusFile* f) const { op_free(f); }
    };
    std::unique_ptr<OggOpusFile, Free> of(op_open_file(file.c_str(), &status));
    if (!of) return false;
    pcm.channels = op_channel_count(of.get(), -1);
    pcm.rate = kOpusRate;
    if (const ogg_int64_t total = op_pcm_total(of.get(), -1); total > 0)
        pcm.bytes.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(pcm.channels) * sizeof(int16_t));
    int16_t buffer[5760 * 2]; // 120 ms at 48 kHz, the longest Opus packet, in stereo
    for (;;) {
        int link = 0;
        const int n = op_read(of.get(), buffer, static_cast<int>(std::size(buffer)), &link);
        if (n == 0) return true;
        if (n == OP_HOLE) continue; // a gap in the pages: the sound goes on after it
        if (n < 0 || op_channel_count(of.get(), link) != pcm.channels) return false;
        append(pcm, buffer, static_cast<std::size_t>(n * pcm.channels) * sizeof(int16_t));
    }
}

bool decodeVorbis(const std::filesystem::path& file, Pcm& pcm) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) return false;
    struct Clear {
        void operator()(OggVorbis_File* f) const { ov_clear(f); }
    };
    std::unique_ptr<OggVorbis_File, Clear> open(&vf);
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1) return false;
    pcm.channels = info->channels;
    pcm.rate = static_cast<int>(info->rate);
    if (const ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0)
        pcm.bytes.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(pcm.channels) * sizeof(int16_t));
    char buffer[8192];
    for (;;) {
        int link = 0;
        const long bytes = ov_read(&vf, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &link);
        if (bytes == 0) return true;
        if (bytes == OV_HOLE) continue;
        if (bytes < 0) return false;
        const vorbis_info* now = ov_info(&vf, link);
        if (!now || now->channels != pcm.channels || now->rate != pcm.rate) return false;
        append(pcm, buffer, static_cast<std::size_t>(bytes));
    }
}

bool decodeWav(const std::filesystem::path& file, Pcm& pcm) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) return false;
    append(pcm, buffer, bytes);
    SDL_FreeWAV(buffer);
    pcm.format = spec.format;
    pcm.channels = spec.channels;
    pcm.rate = spec.freq;
    return true;
}

} // namespace

std::vector<int16_t> decodeClip(const std::filesystem::path& file) {
    Pcm pcm;
    bool read = false;
    if (file.extension() == ".ogg") {
        int status = 0;
        read = decodeOpus(file, pcm, status);
        if (!read && status == OP_ENOTFORMAT) read = decodeVorbis(file, pcm);
    } else {
        read = decodeWav(file, pcm);
    }
    return read && pcm.channels > 0 ? toMixFormat(pcm) : std::vector<int16_t>{};
}

} // namespace sdl
