#include "core/embedded_assets.h"

#include <cstdio>

namespace minnow::assets {
struct EmbeddedFile {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
};
extern const EmbeddedFile StoredFiles[];
extern const std::size_t StoredFileCount;
}  // namespace minnow::assets

namespace minnow {

std::span<const std::uint8_t> EmbeddedFile(std::string_view name) {
    for (std::size_t i = 0; i < assets::StoredFileCount; ++i) {
        const auto& file = assets::StoredFiles[i];
        if (name == file.name) return {file.data, file.size};
    }
    return {};
}

std::span<const std::uint8_t> EmbeddedSkinPicture(int number) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    for (std::size_t i = 0; i < assets::StoredFileCount; ++i) {
        const auto& file = assets::StoredFiles[i];
        if (std::string_view(file.name).starts_with(prefix)) return {file.data, file.size};
    }
    return {};
}

std::vector<std::string> EmbeddedFileNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < assets::StoredFileCount; ++i)
        names.emplace_back(assets::StoredFiles[i].name);
    return names;
}

}  // namespace minnow
