#include "settings/profile_module/module_settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/shared_library.h"
#include "settings/profile_module/profile_module_abi.h"
#include "settings/section_text.h"
#include "text/text.h"
#include "texts/settings.h"

namespace velmora {
namespace {

namespace abi = profile_module;

// The module's functions, each checked to be there.
struct ModuleFunctions {
    decltype(velmora_profiles_read_section)* read_section = nullptr;
    decltype(velmora_profiles_read_problem)* read_problem = nullptr;
    decltype(velmora_profiles_free)* free = nullptr;
};

// A store for when the module cannot be used: it holds nothing and says why.
class UnavailableStore : public SettingsStore {
  public:
    explicit UnavailableStore(std::string problem) : problem_(std::move(problem)) {}

    SettingsSection ReadSection(const std::string&) override { return {}; }
    void ReplaceSection(const std::string&, const SettingsSection&) override { Refuse(); }
    void DeleteSection(const std::string&) override { Refuse(); }
    std::string ReadProblem() const override { return problem_; }

  private:
    [[noreturn]] void Refuse() const { throw std::runtime_error(problem_); }

    std::string problem_;
};

// The window's settings read through the loaded module, which keeps nothing open between calls.
class ModuleStore : public SettingsStore {
  public:
    ModuleStore(platform::SharedLibrary module, ModuleFunctions functions,
                std::string settings_file)
        : module_(std::move(module)),
          functions_(functions),
          settings_file_(std::move(settings_file)) {}

    SettingsSection ReadSection(const std::string& section) override {
        const std::optional<std::string> text = Ask([&](char** bytes, std::size_t* size) {
            return functions_.read_section(SettingsFile(), section.c_str(), bytes, size);
        });
        if (!text) return {};
        return SectionFromText(*text).value_or(SettingsSection());
    }

    void ReplaceSection(const std::string&, const SettingsSection&) override { Refuse(); }
    void DeleteSection(const std::string&) override { Refuse(); }

    std::string ReadProblem() const override {
        const std::optional<std::string> problem = Ask([&](char** bytes, std::size_t* size) {
            return functions_.read_problem(SettingsFile(), bytes, size);
        });
        return problem.value_or(texts::kModuleUnreadable);
    }

  private:
    const char* SettingsFile() const {
        return settings_file_.empty() ? nullptr : settings_file_.c_str();
    }

    // What one call of the module gave back, its block returned to the module at once; nullopt
    // when the call failed.
    template <typename Call>
    std::optional<std::string> Ask(Call call) const {
        char* bytes = nullptr;
        std::size_t size = 0;
        const int status = call(&bytes, &size);
        const std::unique_ptr<char, decltype(functions_.free)> owned(bytes, functions_.free);
        if (status != 0 || bytes == nullptr) return std::nullopt;
        return std::string(bytes, size);
    }

    [[noreturn]] static void Refuse() { throw std::runtime_error(texts::kModuleReadOnly); }

    platform::SharedLibrary module_;  // outlives every call through functions_
    ModuleFunctions functions_;
    std::string settings_file_;
};

// "Ошибка: " and a full stop come from the caller.
std::string NeedsWindowPackage(std::string_view why) {
    return FillTemplate(texts::kNeedsWindowPackage, {why});
}

// The module's functions, or why they cannot be used.
std::optional<ModuleFunctions> FindFunctions(const platform::SharedLibrary& module,
                                             const std::string& path, std::string& problem) {
    auto* const abi_version =
        module.Function<decltype(velmora_profiles_abi_version)>(abi::kAbiVersionSymbol);
    if (abi_version != nullptr && abi_version() != abi::kAbiVersion) {
        problem = NeedsWindowPackage(FillTemplate(texts::kModuleOtherVersion, {path}));
        return std::nullopt;
    }
    ModuleFunctions functions;
    functions.read_section =
        module.Function<decltype(velmora_profiles_read_section)>(abi::kReadSectionSymbol);
    functions.read_problem =
        module.Function<decltype(velmora_profiles_read_problem)>(abi::kReadProblemSymbol);
    functions.free = module.Function<decltype(velmora_profiles_free)>(abi::kFreeSymbol);
    if (!abi_version || !functions.read_section || !functions.read_problem || !functions.free) {
        problem = NeedsWindowPackage(FillTemplate(texts::kModuleIncomplete, {path}));
        return std::nullopt;
    }
    return functions;
}

bool FileIsThere(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

}  // namespace

std::vector<std::string> ProfileModulePlaces(const std::string& executable_path) {
    const std::filesystem::path module_name(VELMORA_PROFILE_MODULE_FILE);
    if (executable_path.empty()) {
        return {(std::filesystem::path(VELMORA_PROFILE_MODULE_INSTALL_DIR) / module_name).string()};
    }
    const std::filesystem::path program_folder =
        std::filesystem::path(executable_path).parent_path();
    const std::filesystem::path installed =
        program_folder / VELMORA_PROFILE_MODULE_DIR_FROM_PROGRAM / module_name;
    return {installed.lexically_normal().string(), (program_folder / module_name).string()};
}

std::unique_ptr<SettingsStore> OpenModuleSettings(const std::vector<std::string>& places,
                                                  const std::string& settings_file) {
    const auto found = std::find_if(places.begin(), places.end(), FileIsThere);
    if (found == places.end()) {
        const std::string first = places.empty() ? std::string() : places.front();
        return std::make_unique<UnavailableStore>(
            NeedsWindowPackage(FillTemplate(texts::kModuleNotFound, {first})));
    }
    std::string problem;
    std::optional<platform::SharedLibrary> module = platform::SharedLibrary::Open(*found, problem);
    if (!module) {
        return std::make_unique<UnavailableStore>(
            NeedsWindowPackage(FillTemplate(texts::kModuleNotLoaded, {problem})));
    }
    const std::optional<ModuleFunctions> functions = FindFunctions(*module, *found, problem);
    if (!functions) return std::make_unique<UnavailableStore>(problem);
    return std::make_unique<ModuleStore>(std::move(*module), *functions, settings_file);
}

}  // namespace velmora
