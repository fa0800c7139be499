#pragma once
// The codec library's functions, each called through a pointer that the loading of the
// library (CodecLibrary.h) fills. Only for the code of this folder, which has its headers.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

namespace brisquen {

// Every function called here, by the library that holds it.
#define BRISQUEN_CODEC_FUNCTIONS(X)         \
  X(avutil, av_buffer_create)               \
  X(avutil, av_buffer_unref)                \
  X(avutil, av_channel_layout_default)      \
  X(avutil, av_frame_alloc)                 \
  X(avutil, av_frame_free)                  \
  X(avutil, av_frame_unref)                 \
  X(avutil, av_get_packed_sample_fmt)       \
  X(avutil, av_log_set_callback)            \
  X(avutil, av_mallocz)                     \
  X(avutil, av_sample_fmt_is_planar)        \
  X(avutil, av_strerror)                    \
  X(avcodec, av_packet_alloc)               \
  X(avcodec, av_packet_free)                \
  X(avcodec, av_parser_close)               \
  X(avcodec, av_parser_init)                \
  X(avcodec, av_parser_iterate)             \
  X(avcodec, av_parser_parse2)              \
  X(avcodec, avcodec_alloc_context3)        \
  X(avcodec, avcodec_descriptor_get)        \
  X(avcodec, avcodec_find_decoder)          \
  X(avcodec, avcodec_free_context)          \
  X(avcodec, avcodec_open2)                 \
  X(avcodec, avcodec_receive_frame)         \
  X(avcodec, avcodec_send_packet)           \
  X(avformat, av_codec_get_id)              \
  X(avformat, avformat_get_riff_audio_tags) \
  X(avformat, avformat_get_riff_video_tags) \
  X(swscale, sws_freeContext)               \
  X(swscale, sws_getCoefficients)           \
  X(swscale, sws_getContext)                \
  X(swscale, sws_scale)                     \
  X(swscale, sws_setColorspaceDetails)

struct CodecFunctions {
#define BRISQUEN_CODEC_POINTER(library, name) decltype(&::name) name;
  BRISQUEN_CODEC_FUNCTIONS(BRISQUEN_CODEC_POINTER)
#undef BRISQUEN_CODEC_POINTER
};

// The functions, the library loaded if it was not; only for code reached after
// CodecLibraryProblem() said nothing. It throws std::runtime_error with the problem
// otherwise, so that an entry that forgot to ask fails with the reason rather than crashes.
const CodecFunctions& Codec();

}  // namespace brisquen
