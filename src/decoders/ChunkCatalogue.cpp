#include "decoders/ChunkCatalogue.h"

#include <string>

#include "decoders/ChunkIds.h"
#include "decoders/FourCC.h"
#include "platform/Format.h"

namespace brisquen {

namespace {

struct IdBody {
  uint32_t id;
  BodyKind body;
};

// clang-format off
constexpr IdBody kBodiesById[] = {
  {MakeId("avih"), BodyKind::MainHeader},
  {kStrhId, BodyKind::StreamHeader},
  {MakeId("dmlh"), BodyKind::OdmlHeader},
  {kIndxId, BodyKind::OdmlIndex},
  {kIdx1Id, BodyKind::Idx1},
  {MakeId("strn"), BodyKind::Text},
  // Cameras write the date and a time code into hdrl, outside an INFO list.
  {MakeId("IDIT"), BodyKind::Text},
  {MakeId("ISMP"), BodyKind::Text},
};
// clang-format on

}  // namespace

BodyKind BodyKindById(uint32_t id) {
  for (const IdBody& known : kBodiesById)
    if (known.id == id) return known.body;
  if (IsStandardIndexId(id)) return BodyKind::OdmlIndex;
  return BodyKind::Plain;
}

BodyKind StreamFormatOf(uint32_t streamType) {
  // Writers spell stream types in either case.
  const std::string type = FourCCToStr(streamType);
  if (SameTextAscii(type, "vids")) return BodyKind::VideoFormat;
  if (SameTextAscii(type, "auds")) return BodyKind::AudioFormat;
  return BodyKind::Plain;
}

}  // namespace brisquen
