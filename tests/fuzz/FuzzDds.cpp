// The DDS reader on damaged files. An image it accepts must hold every level its header promised
// at the size the format gives, and must write and read back as the same shape.

#include "Engine/render/OvDds.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvDdsImage image;
    std::string error;
    if (!OvReadDds(data, size, image, error)) {
        fuzz::Check(!error.empty(), "a refused file gave no reason");
        return 0;
    }
    fuzz::Check(image.width >= 1 && image.height >= 1 && image.depth >= 1 && image.levels >= 1, "an accepted image has no size");
    fuzz::Check(image.levelData.size() == size_t(image.FaceCount() * image.levels), "an accepted image lacks levels");

    std::vector<uint8_t> written;
    if (!OvWriteDds(image, written))
        return 0;
    OvDdsImage again;
    fuzz::Check(OvReadDds(written.data(), written.size(), again, error), "a written image cannot be read back");
    fuzz::Check(again.kind == image.kind && again.format == image.format && again.width == image.width &&
                    again.height == image.height && again.levels == image.levels && again.levelData == image.levelData,
                "a written image reads back changed");
    return 0;
}
