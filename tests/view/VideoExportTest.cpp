// AVI export of a turning model: the files are read back by a RIFF parser of their own in python3
// and decoded through libavcodec, and the lossless ones give frame 0 exactly as the PNG export does.

#include "document/ExportSettings.h"
#include "render/AviWriter.h"
#include "render/CDib.h"
#include "render/ImageExportFiles.h"
#include "support/ExternalReaders.h"
#include "ui/ExportImageDialog.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PaneFixture.h"
#include "view/ScriptedImageExport.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

// After wx: FreeImage's header defines names that wx takes for a Windows build.
#include <FreeImage.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace video_export_test
{
namespace
{
using namespace scripted_image_export;

// The AVI's main header, its video stream's handler and its frame format, by hand.
const char* const kRiffScript =
    "import struct,sys\n"
    "d=open(sys.argv[1],'rb').read()\n"
    "assert d[:4]==b'RIFF' and d[8:12]==b'AVI '\n"
    "i=d.index(b'avih')+8\n"
    "us,_,_,_,frames,_,streams,_,w,h=struct.unpack('<10I',d[i:i+40])\n"
    "j=d.index(b'strh')+8\n"
    "kind,handler=d[j:j+4],d[j+4:j+8]\n"
    "k=d.index(b'strf')+8\n"
    "bw,bh=struct.unpack('<ii',d[k+4:k+12])\n"
    "comp=d[k+16:k+20]\n"
    "print('frames',frames,'size',w,h,'abs',abs(bw),abs(bh),'kind',kind.decode(),'handler',"
    "handler.hex(),'compression',comp.hex(),'us',us)\n";

// Writes the lowest byte first, the order in which a little-endian file stores the code, so the
// text can be compared with the hex the script prints. A code with 'M' in its lowest byte, then
// 'J', 'P' and 'G', gives 4d4a5047.
std::string Hex(uint32_t fourCC)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", fourCC & 0xff, (fourCC >> 8) & 0xff, (fourCC >> 16) & 0xff,
                  fourCC >> 24);
    return text;
}

// Both readers below fill this same layout, without padding between rows, so two pictures of one
// size can be compared byte by byte. A size of 0 by 0 means that reading failed.
struct Rgb
{
    int w = 0, h = 0;
    std::vector<uint8_t> bytes;  // RGB, rows from the top
};

// Frame 0 of a video through libavformat and libavcodec, as 8-bit RGB.
Rgb DecodeFirstFrame(const std::string& path)
{
    Rgb out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Without a video stream or a decoder the pointers stay null, decoding is skipped and the
    // cleanup at the end still runs.
    const AVCodec* decoder = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool got = false;
    if (codec && avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0)
    {
        // A decoder may want several packets before it gives a picture, so a failed receive just
        // leads to the next packet. Packets of other streams are passed over.
        while (!got && av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                got = avcodec_receive_frame(codec, frame) >= 0;
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended, which brings out a picture it
        // was still holding back.
        if (!got && avcodec_send_packet(codec, nullptr) >= 0)
            got = avcodec_receive_frame(codec, frame) >= 0;
    }
    if (got)
    {
        out.w = frame->width;
        out.h = frame->height;
        out.bytes.resize(size_t(out.w) * size_t(out.h) * 3);
        // Source and target have the same size, so only the pixel format changes. The flags ask
        // for accurate rounding and full chroma, because the lossless comparison does not allow
        // even one level of difference.
        SwsContext* scale = sws_getContext(out.w, out.h, AVPixelFormat(frame->format), out.w, out.h, AV_PIX_FMT_RGB24,
                                           SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        uint8_t* planes[1] = {out.bytes.data()};
        const int strides[1] = {out.w * 3};
        sws_scale(scale, frame->data, frame->linesize, 0, out.h, planes, strides);
        sws_freeContext(scale);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return out;
}

Rgb ReadPng(const std::string& path)
{
    Rgb out;
    FIBITMAP* read = FreeImage_Load(FIF_PNG, path.c_str(), 0);
    if (!read)
        return out;
    out.w = int(FreeImage_GetWidth(read));
    out.h = int(FreeImage_GetHeight(read));
    out.bytes.resize(size_t(out.w) * size_t(out.h) * 3);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
        {
            RGBQUAD c;
            // FreeImage counts rows from the bottom: in a picture 48 high, y = 0 reads its row 47,
            // which puts the top row first as in the decoded video.
            FreeImage_GetPixelColor(read, unsigned(x), unsigned(out.h - 1 - y), &c);
            uint8_t* p = &out.bytes[(size_t(y) * size_t(out.w) + size_t(x)) * 3];
            p[0] = c.rgbRed;
            p[1] = c.rgbGreen;
            p[2] = c.rgbBlue;
        }
    FreeImage_Unload(read);
    return out;
}

class VideoExportTest : public ScriptedImageExportFixture
{
protected:
    void SetUp() override
    {
        ScriptedImageExportFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // again here.
        if (IsSkipped())
            return;
        gAnswer.width = 64;
        gAnswer.height = 48;
        gAnswer.overSample = 1;
        gAnswer.fps = 25.0f;
        gAnswer.numRotations = "1/4";
        mScriptPath = ScratchPath("avichunks.py");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before python3 reads it.
        std::ofstream(mScriptPath) << kRiffScript;
    }

    // A failed assert in the script ends python3 with a nonzero status, which fails the test and
    // shows the output. The quotes keep paths with spaces in one piece.
    std::string Riff(const std::string& path)
    {
        int status = 0;
        const std::string out = RunReader("python3 '" + mScriptPath + "' '" + path + "'", &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    std::string mScriptPath;
};

TEST_F(VideoExportTest, EveryCompressorWritesTheFramesAndTheLosslessOnesGiveFrameZeroExactly)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    // Frame 0 as a picture of its own.
    gAnswer.fileName = "still.png";
    gAnswer.imageType = GetExportFilterIndex("x.png") + 1;
    // Exported as a short animation instead of a single still, so that the reference is frame 0 of
    // a turn like the videos; that is why its name ends in 0000.
    gAnswer.isAnimation = true;
    gAnswer.numFrames = 2;
    ASSERT_TRUE(Pane(0)->ExportImage());
    const Rgb png = ReadPng(gAnswer.folder + "/still0000.png");
    ASSERT_EQ(png.w, 64);

    const std::vector<VideoCompressor>& compressors = ListVideoCompressors();
    ASSERT_FALSE(compressors.empty());
    // The uncompressed entry comes last and has the code 0, which the dialog test below relies on
    // too.
    EXPECT_EQ(compressors.back().fourCC, 0u);
    EXPECT_EQ(compressors.back().description, "<No compression>");
    for (const VideoCompressor& c : compressors)
    {
        SCOPED_TRACE(c.description);
        gAnswer.fileName = "turn.avi";
        gAnswer.imageType = GetExportFilterIndex("x.avi") + 1;
        gAnswer.isAnimation = false;  // an AVI is an animation whatever the box says
        gAnswer.numFrames = 50;
        gAnswer.compression = int(c.fourCC);
        gAnswer.quality = 8500;
        const std::string path = gAnswer.folder + "/turn.avi";
        // All compressors write to the same name, so a file left by the previous one could
        // otherwise pass for this one's result.
        std::filesystem::remove(path);
        ASSERT_TRUE(Pane(0)->ExportImage());
        const std::string riff = Riff(path);
        // The script prints absolute sizes because a bitmap header may give a negative height for
        // rows stored from the top.
        EXPECT_NE(riff.find("frames 50 size 64 48 abs 64 48 kind vids"), std::string::npos) << riff;
        // 25 frames a second make 1000000 / 25 = 40000 microseconds a frame.
        EXPECT_NE(riff.find("us 40000"), std::string::npos) << riff;
        if (c.fourCC != 0)
        {
            EXPECT_NE(riff.find("compression " + Hex(c.fourCC)), std::string::npos) << riff;
        }

        const Rgb first = DecodeFirstFrame(path);
        // With both sizes settled, the video and the PNG each have 64 * 48 * 3 = 9216 bytes, and
        // the index below fits both.
        ASSERT_EQ(first.w, 64);
        ASSERT_EQ(first.h, 48);
        int worst = 0;
        for (size_t i = 0; i < first.bytes.size(); ++i)
            worst = std::max(worst, std::abs(int(first.bytes[i]) - int(png.bytes[i])));
        if (c.lossless)
            EXPECT_EQ(worst, 0);
        else
        {
            // Lossy: the picture, not noise, within what the compression takes.
            double sum = 0.0;
            for (size_t i = 0; i < first.bytes.size(); ++i)
                sum += std::abs(int(first.bytes[i]) - int(png.bytes[i]));
            // The limit is on the mean difference per colour byte, out of 255, so single pixels at
            // sharp edges may be further off.
            EXPECT_LT(sum / double(first.bytes.size()), 12.0);
        }
    }
}

TEST_F(VideoExportTest, CompressorsThatNeedEvenSizesRefuseOddOnesAndWriteNothing)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    const VideoCompressor* mpeg4 = FindVideoCompressor(MakeFourCC('F', 'M', 'P', '4'));
    if (!mpeg4)
        GTEST_SKIP() << "no MPEG-4 encoder";
    gAnswer.fileName = "odd.avi";
    gAnswer.imageType = GetExportFilterIndex("x.avi") + 1;
    // Only the width is odd; the height stays at the even 48 from SetUp.
    gAnswer.width = 63;
    gAnswer.numFrames = 3;
    gAnswer.compression = int(mpeg4->fourCC);
    // Calls recorded earlier are dropped, so the single MessageBox counted below belongs to this
    // export.
    mScripted.services.calls.clear();
    EXPECT_FALSE(Pane(0)->ExportImage());
    EXPECT_FALSE(std::filesystem::exists(gAnswer.folder + "/odd.avi"));
    ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    EXPECT_NE(mScripted.services.LastCall()->text.find("needs an even width and height"), std::string::npos);
    // A compressor this library cannot encode with is refused the same way.
    gAnswer.width = 64;
    gAnswer.compression = int(MakeFourCC('X', 'V', 'I', 'D'));
    EXPECT_FALSE(Pane(0)->ExportImage());
    EXPECT_FALSE(std::filesystem::exists(gAnswer.folder + "/odd.avi"));
}

TEST_F(VideoExportTest, TheDialogOffersTheCompressorsForAviNamesWithTheirQuality)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ImageExportFields fields;
    fields.fileName = "cube.png";
    fields.imageType = GetExportFilterIndex("x.png") + 1;
    fields.compression = int(MakeFourCC('M', 'J', 'P', 'G'));
    // The field counts in hundredths of the slider's steps: 6000 shows as 60.
    fields.quality = 6000;
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    EXPECT_EQ(dialog.Compressor()->GetCount(), ListVideoCompressors().size());
    EXPECT_EQ(dialog.Compressor()->GetString(dialog.Compressor()->GetCount() - 1), "<No compression>");
    EXPECT_FALSE(dialog.Compressor()->IsEnabled());
    // Setting the text sends wx's text event, through which the dialog learns that the name now
    // ends in .avi.
    dialog.FileName()->SetValue("turn.avi");
    EXPECT_TRUE(dialog.Compressor()->IsEnabled());
    EXPECT_EQ(dialog.CompressionQuality()->GetValue(), 60);
    // Whether Motion JPEG is offered depends on the encoders of the libavcodec in use, so its
    // selection is checked only when it is there.
    if (FindVideoCompressor(MakeFourCC('M', 'J', 'P', 'G')))
    {
        EXPECT_EQ(dialog.Compressor()->GetStringSelection(), "Motion JPEG");
        EXPECT_TRUE(dialog.CompressionQuality()->IsEnabled());
    }
    // "<No compression>" has no quality.
    dialog.Compressor()->SetSelection(int(dialog.Compressor()->GetCount()) - 1);
    // SetSelection sends no event in wx, so the choice is announced by hand; otherwise the dialog
    // would not grey the quality.
    wxCommandEvent choose(wxEVT_CHOICE, dialog.Compressor()->GetId());
    choose.SetEventObject(dialog.Compressor());
    dialog.Compressor()->ProcessWindowEvent(choose);
    EXPECT_FALSE(dialog.CompressionQuality()->IsEnabled());
    dialog.Folder()->SetValue(wxString::FromUTF8(std::filesystem::path(ScratchPath("x")).parent_path().string()));
    ASSERT_TRUE(dialog.Accept());
    // The fields came in with Motion JPEG, so 0 shows that the choice made in the dialog reached
    // the shared settings.
    EXPECT_EQ(GetExportSettings().compression, 0);
}
}  // namespace
}  // namespace video_export_test
