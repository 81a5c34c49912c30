// The executable's dlclose keeps modules mapped (kept_modules.cpp): if it stops taking effect,
// leak reports from unloaded system libraries come back as "<unknown module>".
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(KeptModules, ModuleStaysMappedAfterDlclose) {
    ASSERT_EQ(dlopen(VELMORA_KEPT_MODULES_PROBE, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the probe module is loaded before the check";
    void* probe = dlopen(VELMORA_KEPT_MODULES_PROBE, RTLD_NOW);
    ASSERT_NE(probe, nullptr) << dlerror();
    EXPECT_EQ(dlclose(probe), 0);
    EXPECT_NE(dlopen(VELMORA_KEPT_MODULES_PROBE, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "dlclose unloaded the module";
}

}  // namespace
}  // namespace velmora
