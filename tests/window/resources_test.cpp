// The resources of the built Moxelu.exe: exactly an icon group, its
// icon images, a version block and a manifest, each with the contents checked here.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "version.h"

namespace moxelu::testing_support {
namespace {

class ExecutableResources : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = BuildFolder() + "Moxelu.exe";
        // Loaded as a data file, so its resources can be read without running any of its code.
        module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // Returns an empty string when no resource of this type, id and exact language exists;
    // otherwise copies SizeofResource bytes.
    std::string Resource(LPCSTR type, int id, WORD language) {
        HRSRC found = FindResourceExA(module_, type, MAKEINTRESOURCEA(id), language);
        if (!found) return std::string();
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return std::string(data, SizeofResource(module_, found));
    }

    std::string path_;
    HMODULE module_ = nullptr;
};

BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR out) {
    // Any named type becomes ~0, so a single named type makes the set differ from the expected
    // one.
    if (IS_INTRESOURCE(type)) reinterpret_cast<std::set<ULONG_PTR>*>(out)->insert(reinterpret_cast<ULONG_PTR>(type));
    else reinterpret_cast<std::set<ULONG_PTR>*>(out)->insert(~ULONG_PTR{0});  // a named type: not expected
    // TRUE keeps the enumeration going over every type.
    return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
    // Collected into a vector, so duplicates and order both count in the comparison; named entries
    // become ~0.
    reinterpret_cast<std::vector<ULONG_PTR>*>(out)->push_back(
        IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : ~ULONG_PTR{0});
    return TRUE;
}

TEST_F(ExecutableResources, AreExactlyIconsIconGroupVersionAndManifest) {
    std::set<ULONG_PTR> types;
    EnumResourceTypesA(module_, CollectType, reinterpret_cast<LONG_PTR>(&types));
    // Comparing sets means exactly these four types, no more and no fewer.
    const std::set<ULONG_PTR> expected = {3 /*RT_ICON*/, 14 /*RT_GROUP_ICON*/, 16 /*RT_VERSION*/, 24 /*RT_MANIFEST*/};
    EXPECT_EQ(types, expected);
    // RT_ICON is left out because it holds several images, each with its own id from the group.
    for (ULONG_PTR type : {14, 16, 24}) {
        SCOPED_TRACE(type);
        std::vector<ULONG_PTR> names;
        EnumResourceNamesA(module_, MAKEINTRESOURCEA(type), CollectName, reinterpret_cast<LONG_PTR>(&names));
        EXPECT_EQ(names, std::vector<ULONG_PTR>{1});
    }
}

#pragma pack(push, 2)
// Packing at 2 makes the entry 14 bytes, with the id following bytesInRes directly, so four
// entries plus the 6-byte header make 62 bytes.
struct GroupIconEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ExecutableResources, IconGroupHasFour32BitImages256AsPng) {
    const std::string group = Resource(MAKEINTRESOURCEA(14), 1, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_GE(group.size(), 6u);
    WORD header[3];
    // The three header words are a reserved word, the type (1 for icons) and the entry count.
    std::memcpy(header, group.data(), sizeof header);
    EXPECT_EQ(header[1], 1);  // icons
    ASSERT_EQ(header[2], 4);
    ASSERT_EQ(group.size(), 6 + 4 * sizeof(GroupIconEntry));
    const int sizes[] = {256, 48, 32, 16};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i]);
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        // A width byte cannot hold 256 and stores 0 instead, hence sizes[i] % 256.
        EXPECT_EQ(entry.width, sizes[i] % 256);
        EXPECT_EQ(entry.bitCount, 32);
        const std::string image = Resource(MAKEINTRESOURCEA(3), entry.id, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
        ASSERT_EQ(image.size(), entry.bytesInRes);
        if (sizes[i] == 256) {
            // The 256-pixel image must begin with the eight-byte PNG signature.
            EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        } else {
            BITMAPINFOHEADER bitmap;
            std::memcpy(&bitmap, image.data(), sizeof bitmap);
            EXPECT_EQ(bitmap.biWidth, sizes[i]);
            EXPECT_EQ(bitmap.biHeight, 2 * sizes[i]);  // colour image and AND mask
            EXPECT_EQ(bitmap.biBitCount, 32);
            EXPECT_EQ(bitmap.biCompression, DWORD{BI_RGB});
            // The mask has one bit per pixel, with each row padded to 32 bits. For 48 pixels that
            // is 8 bytes a row, giving 40 + 4 * 48 * 48 + 8 * 48 = 9640 bytes.
            const size_t maskStride = ((sizes[i] + 31) / 32) * 4;
            EXPECT_EQ(image.size(), sizeof bitmap + 4u * sizes[i] * sizes[i] + maskStride * sizes[i]);
        }
    }
}

// Reads the version block as UTF-16 keys and values, in their stored order.
std::vector<std::string> VersionKeys(const std::string& block) {
    std::vector<std::string> keys;
    const char* names[] = {"FileVersion", "FileDescription", "ProductName", "ProductVersion",
                           "CompanyName", "LegalCopyright", "Comments"};
    std::vector<std::pair<size_t, std::string>> found;
    for (const char* name : names) {
        std::string wide;
        // Widens each ASCII letter to UTF-16LE by following it with a zero byte.
        for (const char* c = name; *c; ++c) wide += std::string{*c, '\0'};
        // Requiring the UTF-16 terminator after the key keeps a key from matching as the prefix of
        // a longer one.
        const size_t at = block.find(wide + std::string(2, '\0'));
        if (at != std::string::npos) found.emplace_back(at, name);
    }
    // Sorting by offset yields the stored order; a missing key is simply absent, so an equal
    // vector shows all seven present in that order.
    std::sort(found.begin(), found.end());
    for (auto& item : found) keys.push_back(item.second);
    return keys;
}

TEST_F(ExecutableResources, VersionBlockIsChineseSimplifiedWithNameVersionAndMakerEntries) {
    const std::string block = Resource(MAKEINTRESOURCEA(16), 1, MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
    ASSERT_FALSE(block.empty()) << "no version block in language 0x0804";
    EXPECT_EQ(VersionKeys(block), (std::vector<std::string>{"FileVersion", "FileDescription", "ProductName",
                                                            "ProductVersion", "CompanyName", "LegalCopyright",
                                                            "Comments"}));
    DWORD ignored = 0;
    // Reads the version data from the file through the version API, apart from the module loaded
    // as data.
    const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The high DWORD is major << 16 | minor and the low one is patch << 16, with the fourth part
    // 0. For 1.2.3 these are 0x00010002 and 0x00030000.
    constexpr DWORD kVersionHigh = MOXELU_VERSION_MAJOR << 16 | MOXELU_VERSION_MINOR;
    constexpr DWORD kVersionLow = MOXELU_VERSION_PATCH << 16;
    EXPECT_EQ(fixed->dwFileVersionMS, kVersionHigh);
    EXPECT_EQ(fixed->dwFileVersionLS, kVersionLow);
    EXPECT_EQ(fixed->dwProductVersionMS, kVersionHigh);
    EXPECT_EQ(fixed->dwProductVersionLS, kVersionLow);
    // No flag may be set among those the mask declares valid.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, DWORD{VOS__WINDOWS32});
    EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    // Both halves of the file date must be zero.
    EXPECT_EQ(fixed->dwFileDateMS | fixed->dwFileDateLS, 0u);
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // Exactly one language and code page pair of two WORDs: 0x0804 with code page 0x04B0.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 0x04B0);
    const struct {
        const char* key;
        const char* value;
    } rows[] = {
        {"FileVersion", MOXELU_VERSION_FOUR_PARTS},
        {"FileDescription", "https://moxelu.example/"},
        {"ProductName", "Moxelu"},
        {"ProductVersion", MOXELU_VERSION_FOUR_PARTS},
        {"CompanyName", "Orvin"},
        {"LegalCopyright", "https://moxelu.example/"},
        {"Comments", "https://moxelu.example/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        char* value = nullptr;
        // The block name 080404B0 joins that same language and code page as hex.
        const std::string query = std::string("\\StringFileInfo\\080404B0\\") + row.key;
        ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length));
        EXPECT_STREQ(value, row.value);
    }
}

TEST_F(ExecutableResources, ManifestAsksForCommonControls6AndNothingElse) {
    std::string manifest;
    // Takes the first non-empty manifest, trying the neutral language and then US English.
    for (WORD language : {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)}) {
        manifest = Resource(MAKEINTRESOURCEA(24), 1, language);
        if (!manifest.empty()) break;
    }
    ASSERT_FALSE(manifest.empty());
    // Plain substring searches; the XML is not parsed, so attribute order does not matter.
    for (const char* wanted : {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                               "processorArchitecture=\"x86\"", "publicKeyToken=\"6595b64144ccf1df\"",
                               "language=\"*\"", "type=\"win32\""}) {
        SCOPED_TRACE(wanted);
        EXPECT_NE(manifest.find(wanted), std::string::npos);
    }
    // The mere appearance of any of these words anywhere in the manifest fails the test.
    for (const char* unwanted : {"dpiAware", "requestedExecutionLevel", "trustInfo", "compatibility"}) {
        SCOPED_TRACE(unwanted);
        EXPECT_EQ(manifest.find(unwanted), std::string::npos);
    }
}

}  // namespace
}  // namespace moxelu::testing_support
