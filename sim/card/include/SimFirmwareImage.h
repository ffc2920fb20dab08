#pragma once
// The simulated card's firmware image, as tests build it: a made-up header that only the
// simulator reads ("QXFW" and the version byte the card reports once it runs the image, high
// nibble major), then filler up to the image's size.
#include <cstdint>
#include <cstring>
#include <vector>

namespace SimFirmwareImage {

constexpr char kMagic[4] = {'Q', 'X', 'F', 'W'};
constexpr size_t kHeaderBytes = 5;

inline std::vector<uint8_t> Make(uint8_t version, size_t size)
{
    std::vector<uint8_t> image(size < kHeaderBytes ? kHeaderBytes : size);
    memcpy(image.data(), kMagic, sizeof(kMagic));
    image[4] = version;
    for (size_t i = kHeaderBytes; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 13 + version);
    return image;
}

// The version an image carries; false when it is no image.
inline bool VersionOf(const uint8_t* data, size_t size, uint8_t* version)
{
    if (size < kHeaderBytes || memcmp(data, kMagic, sizeof(kMagic)) != 0)
        return false;
    *version = data[4];
    return true;
}

}  // namespace SimFirmwareImage
