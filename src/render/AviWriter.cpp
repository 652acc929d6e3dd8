/*
 * Writes pictures to an AVI file through the FFmpeg libraries, which are opened at run time and
 * called through a table of function pointers. Open sets up container, encoder, frame and pixel
 * converter and writes the header; AddFrame converts one picture, stamps it and hands it to the
 * encoder; Close flushes the encoder and writes the trailer. One State owns all library objects
 * and frees them in its destructor, also when Open gives up halfway. The calls must come in that
 * order, and the list of compressors shows just those whose encoder the loaded library has.
 */
#include "render/AviWriter.h"

#include "kernel/Messages.h"
#include "render/CDib.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace
{
// The encoders and everything they bring are loaded when a video is first asked for, not with the
// program: most runs never write one.
#define ORVANE_AV_FUNCTIONS(X)                                                                                     \
    X(avcodec, avcodec_find_encoder_by_name)                                                                      \
    X(avcodec, avcodec_alloc_context3)                                                                            \
    X(avcodec, avcodec_open2)                                                                                     \
    X(avcodec, avcodec_free_context)                                                                              \
    X(avcodec, avcodec_send_frame)                                                                                \
    X(avcodec, avcodec_receive_packet)                                                                            \
    X(avcodec, avcodec_parameters_from_context)                                                                   \
    X(avcodec, av_packet_alloc)                                                                                   \
    X(avcodec, av_packet_free)                                                                                    \
    X(avcodec, av_packet_rescale_ts)                                                                              \
    X(avformat, avformat_alloc_output_context2)                                                                   \
    X(avformat, avformat_new_stream)                                                                              \
    X(avformat, avformat_write_header)                                                                            \
    X(avformat, avformat_free_context)                                                                            \
    X(avformat, av_interleaved_write_frame)                                                                       \
    X(avformat, av_write_trailer)                                                                                 \
    X(avformat, avio_open)                                                                                        \
    X(avformat, avio_closep)                                                                                      \
    X(avutil, av_strerror)                                                                                        \
    X(avutil, av_log_set_level)                                                                                   \
    X(avutil, av_frame_alloc)                                                                                     \
    X(avutil, av_frame_free)                                                                                      \
    X(avutil, av_frame_get_buffer)                                                                                \
    X(avutil, av_frame_make_writable)                                                                             \
    X(avutil, av_d2q)                                                                                             \
    X(avutil, av_dict_set)                                                                                        \
    X(avutil, av_dict_free)                                                                                       \
    X(swscale, sws_getContext)                                                                                    \
    X(swscale, sws_scale)                                                                                         \
    X(swscale, sws_freeContext)

// One pointer for each function in the list, typed from the library headers, so a call through it
// is checked like a direct one. A function used anywhere below must first be added to the list.
struct AvLibrary
{
#define ORVANE_AV_MEMBER(library, name) decltype(&::name) name = nullptr;
    ORVANE_AV_FUNCTIONS(ORVANE_AV_MEMBER)
#undef ORVANE_AV_MEMBER
};

// The libraries of the version the program was built with; null when one of them or of their
// functions is missing.
const AvLibrary* Av()
{
    // Runs once, on the first call, and the outcome is kept: after a failed load later calls get
    // null without another try. The libraries are never unloaded, as the pointers stay in use
    // until the program ends.
    static const AvLibrary* const library = []() -> const AvLibrary* {
        static AvLibrary av;
        // The major version comes from the headers, because fields of the library's structs are
        // read and written directly and their layout must match. With a major version of 60 the
        // name would end in .so.60. RTLD_NOW brings unresolved symbols to light here instead of in
        // the middle of a video.
        void* const avutil = dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        void* const avcodec = dlopen("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        void* const avformat =
            dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        void* const swscale = dlopen("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        if (!avutil || !avcodec || !avformat || !swscale)
            return nullptr;
        bool complete = true;
// The first argument of a list entry is used as the name of a handle variable above, so the
// handles must keep the names the list uses. One missing function makes the whole table unusable.
#define ORVANE_AV_LOAD(library, name)                                                                              \
    av.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                         \
    complete = complete && av.name;
        ORVANE_AV_FUNCTIONS(ORVANE_AV_LOAD)
#undef ORVANE_AV_LOAD
        return complete ? &av : nullptr;
    }();
    return library;
}

// One row for each compressor on offer. The order of the table is the order in which they are
// listed.
struct CompressorCodec
{
    // The key for lookups and also the tag written to the file; 0 stands for uncompressed frames.
    // The first match wins, so codes must be unique.
    uint32_t fourCC;
    const char* encoder;  // libavcodec's name
    const char* description;
    // What pictures are converted to before encoding; it must be a format the encoder accepts.
    AVPixelFormat format;
    // Whether Open passes the quality on; otherwise that argument has no effect.
    bool hasQuality;
    bool lossless;
    bool evenSize;  // chroma halved both ways
};

// Frames come as 8-bit BGR: the lossless ones keep every bit of them.
const CompressorCodec kCodecs[] = {
    {MakeFourCC('M', 'J', 'P', 'G'), "mjpeg", "Motion JPEG", AV_PIX_FMT_YUVJ420P, true, false, false},
    {MakeFourCC('F', 'M', 'P', '4'), "mpeg4", "MPEG-4 Part 2", AV_PIX_FMT_YUV420P, true, false, true},
    {MakeFourCC('F', 'F', 'V', '1'), "ffv1", "FFV1 (lossless)", AV_PIX_FMT_BGR0, false, true, false},
    {MakeFourCC('H', '2', '6', '4'), "libx264", "H.264", AV_PIX_FMT_YUV420P, true, false, true},
    {0, "rawvideo", "<No compression>", AV_PIX_FMT_BGR24, false, true, false},
};

// A row counts only when the loaded library has its encoder, as builds of it differ. Null
// therefore means an unknown code, an absent encoder or no libraries.
const CompressorCodec* FindCodec(uint32_t fourCC)
{
    const AvLibrary* av = Av();
    if (!av)
        return nullptr;
    for (const CompressorCodec& c : kCodecs)
        if (c.fourCC == fourCC)
            return av->avcodec_find_encoder_by_name(c.encoder) ? &c : nullptr;
    return nullptr;
}

// Empty when the libraries are not loaded, since the buffer starts out zeroed.
std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (const AvLibrary* av = Av())
        av->av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

// Asked of the library once. The list is not changed afterwards, so pointers into it stay good; it
// is empty when the libraries could not be loaded.
const std::vector<VideoCompressor>& ListVideoCompressors()
{
    static const std::vector<VideoCompressor> list = [] {
        std::vector<VideoCompressor> out;
        const AvLibrary* av = Av();
        for (const CompressorCodec& c : kCodecs)
            if (av && av->avcodec_find_encoder_by_name(c.encoder))
                out.push_back(VideoCompressor{c.fourCC, c.description, c.hasQuality, c.lossless});
        return out;
    }();
    return list;
}

// Points into the static list above: the caller does not own it.
const VideoCompressor* FindVideoCompressor(uint32_t fourCC)
{
    for (const VideoCompressor& c : ListVideoCompressors())
        if (c.fourCC == fourCC)
            return &c;
    return nullptr;
}

// An empty answer means no objection. For H.264, 641 x 480 gives the message and 640 x 480 does
// not; Motion JPEG takes both. An unavailable compressor gives an empty answer too, so Open checks
// for that first.
std::string VideoSizeFault(uint32_t fourCC, int width, int height)
{
    const CompressorCodec* c = FindCodec(fourCC);
    if (!c || !c->evenSize || (width % 2 == 0 && height % 2 == 0))
        return {};
    return std::string("The ") + c->description + " compressor needs an even width and height;\nthe video is " +
           std::to_string(width) + " x " + std::to_string(height) + ".";
}

// Pointers start as null so that the destructor can run after any step of Open.
struct AviWriter::State
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    // Belongs to format and is freed with it.
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int width = 0;
    int height = 0;
    // Timestamp of the next frame. The codec's time base is one frame long, so this is simply the
    // frame number from 0.
    int64_t next = 0;
    bool headerWritten = false;
    bool closed = false;

    // Made only once the libraries are loaded.
    const AvLibrary* av = Av();

    // The library's free functions accept null, but format is read here and needs the test. The
    // file must be closed before the context goes, as the context holds the only pointer to it and
    // does not close it itself. After Close that pointer is null, so nothing is closed twice.
    ~State()
    {
        av->sws_freeContext(scale);
        av->av_packet_free(&packet);
        av->av_frame_free(&frame);
        av->avcodec_free_context(&codec);
        if (format)
        {
            if (format->pb)
                av->avio_closep(&format->pb);
            av->avformat_free_context(format);
        }
    }

    // Sends a frame (null to flush) and writes every packet the encoder has ready.
    int Encode(AVFrame* input)
    {
        // One frame in does not mean one packet out: an encoder may hold frames back and deliver
        // several packets later.
        int result = av->avcodec_send_frame(codec, input);
        if (result < 0)
            return result;
        for (;;)
        {
            result = av->avcodec_receive_packet(codec, packet);
            // EAGAIN means that the encoder wants more input, EOF that a flush has given its last
            // packet: both are the normal end of the loop.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            // Writing the header may change the stream's time base from the one asked for. Tick 3
            // at 1/25 s becomes 6 if the stream counts in 1/50 s.
            av->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The call takes over the packet's data and leaves the packet blank, so it can be
            // filled again without being released here.
            result = av->av_interleaved_write_frame(format, packet);
            if (result < 0)
                return result;
        }
    }
};

AviWriter::AviWriter() = default;

// Defined where State is complete, as deleting it requires. Destroying a writer that is still open
// frees everything but writes no trailer, so Close has to come first.
AviWriter::~AviWriter() = default;

// Everything is built in a local State that moves to mState as the last step. A failure on the way
// frees what was made and leaves the writer closed, so AddFrame and Close then answer false. A
// video still open from before is dropped without a trailer.
bool AviWriter::Open(const std::string& path, int width, int height, double framesPerSecond, uint32_t fourCC,
                     int quality)
{
    mPath = path;
    mState.reset();
    const CompressorCodec* c = FindCodec(fourCC);
    if (!c)
    {
        ErrorMessage("The video compressor chosen is not available.\nChoose another one for '%s'.", path.c_str());
        return false;
    }
    const AvLibrary* av = Av();
    // The library's own chatter goes to the terminal; our messages tell the user what failed.
    av->av_log_set_level(AV_LOG_ERROR);
    const std::string sizeFault = VideoSizeFault(fourCC, width, height);
    if (!sizeFault.empty())
    {
        ErrorMessage("%s", sizeFault.c_str());
        return false;
    }
    auto state = std::make_unique<State>();
    state->width = width;
    state->height = height;
    // The format is given by name, so the file is an AVI whatever its extension.
    if (av->avformat_alloc_output_context2(&state->format, nullptr, "avi", path.c_str()) < 0 || !state->format)
    {
        ErrorMessage("Couldn't create video file '%s'.", path.c_str());
        return false;
    }
    const AVCodec* encoder = av->avcodec_find_encoder_by_name(c->encoder);
    state->stream = av->avformat_new_stream(state->format, nullptr);
    state->codec = av->avcodec_alloc_context3(encoder);
    state->frame = av->av_frame_alloc();
    state->packet = av->av_packet_alloc();
    if (!state->stream || !state->codec || !state->frame || !state->packet)
    {
        ErrorMessage("Not enough memory to write video file '%s'.", path.c_str());
        return false;
    }
    // A rate below a thousandth of a frame a second is kept at that.
    const AVRational rate = av->av_d2q(std::max(framesPerSecond, 0.001), 1000000);
    AVCodecContext* ctx = state->codec;
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = c->format;
    // The inverse of the rate makes one tick one frame: 25 frames a second give 1/25, and 29.97
    // becomes 2997/100 and so 100/2997.
    ctx->time_base = av_inv_q(rate);
    ctx->framerate = rate;
    ctx->codec_tag = fourCC;
    // Without B-frames packets leave in the order the pictures came.
    ctx->max_b_frames = 0;
    // Key frames are at most 12 frames apart, half a second at 24 a second, which bounds how far a
    // player must decode after a seek.
    ctx->gop_size = 12;
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Quality runs from 0 to 10000, and values outside are pulled to the nearer end.
    const double q = std::clamp(quality, 0, 10000) / 10000.0;
    AVDictionary* options = nullptr;
    if (c->hasQuality)
    {
        if (std::string(c->encoder) == "libx264")
        {
            // The crf scale runs backwards, with 0 the best and 51 the worst: quality 10000 gives
            // 0, 7500 gives 12.75, rounded to 13, and 0 gives 51.
            const std::string crf = std::to_string(int(std::lround((1.0 - q) * 51.0)));
            av->av_dict_set(&options, "crf", crf.c_str(), 0);
        }
        else
        {
            ctx->flags |= AV_CODEC_FLAG_QSCALE;
            // Here the quantiser goes from 2 at best to 31 at worst, in the library's lambda
            // units: quality 7500 gives 2 + 0.25 * 29 = 9.25 times FF_QP2LAMBDA.
            ctx->global_quality = int(std::lround(FF_QP2LAMBDA * (2.0 + (1.0 - q) * 29.0)));
        }
    }
    int result = av->avcodec_open2(ctx, encoder, &options);
    // Opening hands back the options it did not use, so the dictionary is freed before the result
    // is looked at.
    av->av_dict_free(&options);
    if (result < 0)
    {
        ErrorMessage("Couldn't start the %s compressor:\n%s", c->description, AvError(result).c_str());
        return false;
    }
    // A request to the container, which has to be made before the header is written.
    state->stream->time_base = ctx->time_base;
    state->stream->avg_frame_rate = rate;
    // Must follow avcodec_open2, which fills in the codec's header data that is copied here.
    av->avcodec_parameters_from_context(state->stream->codecpar, ctx);
    // Set once more because an encoder may choose a tag of its own while opening.
    state->stream->codecpar->codec_tag = fourCC;

    state->frame->format = ctx->pix_fmt;
    state->frame->width = width;
    state->frame->height = height;
    // Format and size must be set by now: the buffer is laid out from them.
    if (av->av_frame_get_buffer(state->frame, 0) < 0)
    {
        ErrorMessage("Not enough memory to write video file '%s'.", path.c_str());
        return false;
    }
    // Both sizes are the same, so only the pixel format changes and point sampling loses no
    // sharpness.
    state->scale = av->sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, ctx->pix_fmt,
                                  SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!state->scale)
    {
        ErrorMessage("Couldn't convert frames for the %s compressor.", c->description);
        return false;
    }
    // The file is opened after encoder and converter are ready: a failure before this leaves an
    // existing file of that name untouched.
    if ((result = av->avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
    {
        ErrorMessage("Couldn't create video file '%s'.\n%s", path.c_str(), AvError(result).c_str());
        return false;
    }
    if ((result = av->avformat_write_header(state->format, nullptr)) < 0)
    {
        ErrorMessage("Couldn't write video file '%s'.\n%s", path.c_str(), AvError(result).c_str());
        return false;
    }
    state->headerWritten = true;
    mState = std::move(state);
    return true;
}

// A writer that is not open, or a picture without bits or of another size than the video, is
// refused without a message; a failure to encode or write is reported.
bool AviWriter::AddFrame(const CDib& picture)
{
    State* s = mState.get();
    if (!s || s->closed || !picture.GetBits() || picture.GetWidth() != s->width || picture.GetHeight() != s->height)
        return false;
    const AvLibrary* av = s->av;
    // The encoder may still refer to the buffer of the previous frame; in that case the frame gets
    // a new one, so that the earlier picture is not overwritten.
    if (av->av_frame_make_writable(s->frame) < 0)
        return false;
    // The picture's rows run from the bottom: read them from the top.
    const uint8_t* top = picture.GetBits() + size_t(s->height - 1) * picture.GetRowBytes();
    // With 480 rows this starts at row 479 in memory, and the negative stride below steps back to
    // row 0, which turns the picture over without a copy.
    const uint8_t* source[1] = {top};
    const int stride[1] = {-int(picture.GetRowBytes())};
    av->sws_scale(s->scale, source, stride, 0, s->height, s->frame->data, s->frame->linesize);
    // The number is used up even if encoding fails, which is why the message below counts with
    // next - 1.
    s->frame->pts = s->next++;
    // Encoders in fixed-quantiser mode take the value from the frame, so setting it on the context
    // alone is not enough.
    if (s->codec->flags & AV_CODEC_FLAG_QSCALE)
        s->frame->quality = s->codec->global_quality;
    const int result = s->Encode(s->frame);
    if (result < 0)
    {
        ErrorMessage("Couldn't write frame %d of video file '%s'.\n%s", int(s->next - 1), mPath.c_str(),
                     AvError(result).c_str());
        return false;
    }
    return true;
}

// False without a message when nothing is open. Afterwards the State is gone whether or not it
// worked, and the writer can be opened again.
bool AviWriter::Close()
{
    State* s = mState.get();
    if (!s || s->closed)
        return false;
    s->closed = true;
    const AvLibrary* av = s->av;
    // A null frame makes the encoder give up the pictures it still holds. They must be in the file
    // before the trailer, which completes it.
    int result = s->Encode(nullptr);
    if (result >= 0)
        result = av->av_write_trailer(s->format);
    // Closed even after a failure above. Its result counts as well, because buffered data may
    // reach the disk only now; when both fail, the earlier error is the one shown.
    const int closing = av->avio_closep(&s->format->pb);
    if (result < 0 || closing < 0)
    {
        ErrorMessage("Couldn't write video file '%s'.\n%s", mPath.c_str(), AvError(result < 0 ? result : closing).c_str());
        mState.reset();
        return false;
    }
    mState.reset();
    return true;
}
