#pragma once

// What the window's profile module exports to velmora-list: plain C functions over UTF-8
// bytes, so no C++ type (nor the C++ library's layout of one) crosses between the module, which
// is built with Qt, and the program that loads it.

#include <stddef.h>

namespace velmora::profile_module {

// Raised whenever a function below changes its meaning or its parameters; a module of another
// version is not used.
inline constexpr int kAbiVersion = 1;

// The names the functions are looked up by.
inline constexpr char kAbiVersionSymbol[] = "velmora_profiles_abi_version";
inline constexpr char kReadSectionSymbol[] = "velmora_profiles_read_section";
inline constexpr char kReadProblemSymbol[] = "velmora_profiles_read_problem";
inline constexpr char kFreeSymbol[] = "velmora_profiles_free";

}  // namespace velmora::profile_module

extern "C" {

// kAbiVersion of the module's build.
int velmora_profiles_abi_version(void);

// The settings file is `file_name` (UTF-8), or the current user's when it is NULL. Each call
// reads the file afresh and keeps nothing open. On success a function returns 0 and sets
// `*text` to a block the module allocated, to be given back with velmora_profiles_free, and
// `*size` to its length in bytes (the block holds one NUL more). Any other return means the
// module failed (out of memory, say); `*text` is NULL then.

// The section's values (a section as SettingsStore names it, "Part\shop") as SectionToText
// writes them; none when the section is missing or the file unreadable.
int velmora_profiles_read_section(const char* file_name, const char* section, char** text,
                                  size_t* size);

// SettingsStore::ReadProblem of the file: empty when it can be read.
int velmora_profiles_read_problem(const char* file_name, char** text, size_t* size);

void velmora_profiles_free(char* text);
}
