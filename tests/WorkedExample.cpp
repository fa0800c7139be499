#include "WorkedExample.h"

#include "RiffBuilder.h"

using namespace riff;

std::string WorkedExampleFile() {
  const std::string avih = Le32(40000) + Le32(250000) + Le32(0) + Le32(0x110) + Le32(1) +
                           Le32(0) + Le32(2) + Le32(4000) + Le32(32) + Le32(24) + Zeros(16);
  const std::string videoHeader = std::string("vidsMJPG") + Le32(0) + Le16(0) + Le16(0) +
                                  Le32(0) + Le32(1) + Le32(25) + Le32(0) + Le32(1) +
                                  Le32(1000) + Le32(0xFFFFFFFF) + Le32(0) + Le16(0) + Le16(0) +
                                  Le16(32) + Le16(24);
  const std::string bitmapInfo = Le32(40) + Le32(32) + Le32(24) + Le16(1) + Le16(24) + "MJPG" +
                                 Le32(2304) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  const std::string audioHeader = std::string("auds") + Zeros(4) + Le32(0) + Le16(0) + Le16(0) +
                                  Le32(0) + Le32(1) + Le32(8000) + Le32(0) + Le32(2000) +
                                  Le32(4000) + Le32(0xFFFFFFFF) + Le32(2) + Zeros(8);
  const std::string waveFormat =
      Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16) + Le16(0);
  const std::string index = std::string("00dc") + Le32(0x10) + Le32(4) + Le32(1000) + "01wb" +
                            Le32(0) + Le32(1012) + Le32(4000);
  return Riff("AVI ",
              List("hdrl", Chunk("avih", avih) +
                               List("strl", Chunk("strh", videoHeader) + Chunk("strf", bitmapInfo)) +
                               List("strl", Chunk("strh", audioHeader) + Chunk("strf", waveFormat))) +
                  List("movi", Chunk("00dc", std::string(1000, 'V')) + Chunk("01wb", Zeros(4000))) +
                  Chunk("idx1", index));
}
