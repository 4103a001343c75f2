// libFuzzer target for the settings file parser: every input must parse or be
// refused without crashing, hanging or running out of memory, and what the
// writer makes of a parsed tree must parse again to the same text.

#include "store/registry_tree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    namespace regfile = velto::store::regfile;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<velto::store::RegistryTree> tree = regfile::parse(bytes);
    if (!tree)
        return 0;
    const QString written = regfile::serialize(*tree);
    const std::optional<velto::store::RegistryTree> again = regfile::parse(written.toUtf8());
    if (!again)
        std::abort();
    if (regfile::serialize(*again) != written)
        std::abort();
    return 0;
}
