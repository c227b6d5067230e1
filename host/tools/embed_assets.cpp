// Build-time tool: packs every file of a directory into the host binary.
//
// Each file is compressed with Brotli and appended to one blob that the generated source pulls in with
// `.incbin`, so even a large interface compiles in a moment (no megabytes of byte literals). The keys are
// the files' absolute paths inside the directory ("/index.html", "/assets/app.js"); gperf turns them into
// a perfect-hash lookup.
//
// Usage: embed_assets <input dir> <output dir> <namespace>
// Writes <output dir>/<namespace>.blob, <namespace>.gperf and <namespace>_data.cpp.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string key;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t originalSize = 0;
};

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool alreadyCompressed(const fs::path& path) {
    static const std::vector<std::string> kinds = {".png",  ".jpg", ".jpeg", ".gif", ".webp", ".woff2",
                                                   ".woff", ".ico", ".icns", ".gz",  ".br",   ".zip"};
    auto ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(kinds.begin(), kinds.end(), ext) != kinds.end();
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& input, int quality) {
    std::size_t outSize = BrotliEncoderMaxCompressedSize(input.size());
    if (outSize == 0) {
        outSize = input.size() + 1024;
    }
    std::vector<std::uint8_t> out(outSize);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                               input.data(), &outSize, out.data())) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(outSize);
    return out;
}

// gperf reads a keyword in double quotes with C escapes; everything outside printable ASCII goes octal.
std::string gperfQuoted(const std::string& key) {
    std::string out = "\"";
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string assemblerQuoted(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: embed_assets <input dir> <output dir> <namespace>\n";
        return 2;
    }
    const fs::path input = argv[1];
    const fs::path output = argv[2];
    const std::string ns = argv[3];
    try {
        if (!fs::is_regular_file(input / "index.html")) {
            std::cerr << "embed_assets: " << input.string()
                      << " has no index.html; build the interface first\n";
            return 1;
        }
        fs::create_directories(output);

        std::vector<fs::path> files;
        for (const auto& item : fs::recursive_directory_iterator(input)) {
            if (item.is_regular_file()) {
                files.push_back(item.path());
            }
        }
        std::sort(files.begin(), files.end());

        std::vector<Entry> entries;
        const fs::path blobPath = output / (ns + ".blob");
        std::ofstream blob(blobPath, std::ios::binary | std::ios::trunc);
        std::size_t offset = 0;
        for (const auto& file : files) {
            const auto raw = readAll(file);
            const auto packed = compress(raw, alreadyCompressed(file) ? 2 : 9);
            blob.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
            Entry e;
            e.key = fs::relative(file, input).generic_string();
            e.key.insert(e.key.begin(), '/');
            e.offset = offset;
            e.size = packed.size();
            e.originalSize = raw.size();
            offset += packed.size();
            entries.push_back(std::move(e));
        }
        // .incbin of an empty file would leave the symbol dangling at the section's end; keep one byte.
        blob.put('\0');
        blob.close();

        std::ofstream gperf(output / (ns + ".gperf"), std::ios::trunc);
        gperf << "%language=C++\n"
                 "%define class-name KeyTable\n"
                 "%define lookup-function-name find\n"
                 "%struct-type\n"
                 "%readonly-tables\n"
                 "%global-table\n"
                 "%compare-lengths\n"
                 "%define initializer-suffix ,-1\n"
                 "struct KeySlot { const char* name; int index; };\n"
                 "%%\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            gperf << gperfQuoted(entries[i].key) << ", " << i << "\n";
        }
        gperf << "%%\n";
        gperf.close();

        std::ofstream src(output / (ns + "_data.cpp"), std::ios::trunc);
        const std::string sym = "tarvel_" + ns + "_blob";
        src << "// Generated by embed_assets; do not edit.\n"
               "#include \"embedded_set.h\"\n"
               "#include <cstring>\n\n"
               "#if defined(__APPLE__)\n"
               "#define TARVEL_SECTION \".const_data\\n\"\n"
               "#define TARVEL_SYM(name) \"_\" name\n"
               "#else\n"
               "#define TARVEL_SECTION \".section .rodata\\n\"\n"
               "#define TARVEL_SYM(name) name\n"
               "#endif\n"
               "__asm__(TARVEL_SECTION \".balign 16\\n.globl \" TARVEL_SYM(\""
            << sym << "\") \"\\n\" TARVEL_SYM(\"" << sym << "\") \":\\n.incbin \\\""
            << assemblerQuoted(fs::absolute(blobPath).generic_string())
            << "\\\"\\n.text\\n\");\n"
               "extern \"C\" const unsigned char "
            << sym
            << "[];\n\n"
               "namespace "
            << ns
            << " {\nnamespace {\n"
               "#include \""
            << ns
            << "_hash.inc\"\n"
               "struct Stored { std::size_t offset, size, originalSize; };\n"
               "const Stored kStored[] = {\n";
        for (const auto& e : entries) {
            src << "    {" << e.offset << "u, " << e.size << "u, " << e.originalSize << "u},\n";
        }
        src << "};\n} // namespace\n\n"
               "std::optional<tarvel::StoredAsset> findStoredAsset(std::string_view key) {\n"
               "    const KeySlot* slot = KeyTable::find(key.data(), key.size());\n"
               "    if (slot == nullptr || slot->index < 0) return std::nullopt;\n"
               "    const Stored& s = kStored[slot->index];\n"
               "    return tarvel::StoredAsset{"
            << sym
            << " + s.offset, s.size, s.originalSize};\n"
               "}\n\n"
               "std::size_t storedAssetCount() { return "
            << entries.size() << "u; }\n} // namespace " << ns << "\n";
        src.close();
        std::cout << "embed_assets: " << entries.size() << " files, " << offset << " bytes compressed\n";
        return 0;
    } catch (const std::exception& ex) {
        std::cerr << "embed_assets: " << ex.what() << "\n";
        return 1;
    }
}
