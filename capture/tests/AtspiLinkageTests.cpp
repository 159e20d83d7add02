#include "linux/AtspiLinkage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

namespace qv {
namespace {

struct Library {
    void* handle;
    explicit Library(const QByteArray& path)
        : handle(dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL))
    {
    }
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// A library's call to its own function reaches a definition elsewhere only where the library asks
// the dynamic linker for it; with -Bsymbolic-functions it never does.
TEST(AtspiLinkage, TellsACallThroughTheLinkerFromOneBoundInside)
{
    struct Case {
        const char* library;
        const char* symbol;
        bool asks;
    };
    for (const Case& c : {Case{QV_LINKAGE_PLAIN, "linkage_fixture_setup", true},
                          Case{QV_LINKAGE_BOUND, "linkage_fixture_setup", false},
                          Case{QV_LINKAGE_PLAIN, "linkage_fixture_absent", false},
                          // Defined there and only called from outside: nothing to ask for.
                          Case{QV_LINKAGE_PLAIN, "linkage_fixture_open", false}}) {
        const Library library{c.library};
        ASSERT_NE(library.handle, nullptr) << dlerror();
        EXPECT_EQ(AtspiLinkage::asksLinkerFor(library.handle, c.symbol), c.asks) << c.library << " " << c.symbol;
    }
    EXPECT_FALSE(AtspiLinkage::asksLinkerFor(nullptr, "linkage_fixture_setup"));
}

// The system's library (Debian's) asks the linker for its connection set-up, and the program's own
// definition answers: the capture keeps the library on its thread that way.
TEST(AtspiLinkage, TheSystemsAccessibilityLibraryReachesTheProgramsSetup)
{
    void* loaded = dlopen("libatspi.so.0", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr) << "the tests link the accessibility library";
    link_map* map = nullptr;
    const bool found = dlinfo(loaded, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name;
    const QByteArray path = found ? QByteArray(map->l_name) : QByteArray();
    const bool asks = AtspiLinkage::asksLinkerFor(loaded, AtspiLinkage::connectionSetup);
    dlclose(loaded);
    if (!qEnvironmentVariableIsEmpty("QV_SYMBOLIC_ATSPI") || path.contains("symbolic"))
        GTEST_SKIP() << "the symbolically linked library is loaded: " << path.constData();
    EXPECT_TRUE(asks) << path.constData();
    EXPECT_TRUE(AtspiLinkage::reachesProgramSetup()) << path.constData();
}

// The accessibility library built as Ubuntu links its packages (scripts/test-with-symbolic-atspi.sh).
TEST(AtspiLinkage, TheSymbolicallyLinkedAccessibilityLibraryBindsItsSetupInside)
{
    const QByteArray folder = qEnvironmentVariableIsEmpty("QV_SYMBOLIC_ATSPI") ? QByteArray(QV_SYMBOLIC_ATSPI_DEFAULT)
                                                                               : qgetenv("QV_SYMBOLIC_ATSPI");
    const QByteArray path = folder + "/lib/libatspi.so.0";
    if (!QFileInfo::exists(QString::fromLocal8Bit(path)))
        GTEST_SKIP() << "no symbolically linked accessibility library at " << path.constData()
                     << " (scripts/test-with-symbolic-atspi.sh builds it)";
    const Library library{path};
    ASSERT_NE(library.handle, nullptr) << dlerror();
    EXPECT_FALSE(AtspiLinkage::asksLinkerFor(library.handle, AtspiLinkage::connectionSetup));
}

} // namespace
} // namespace qv
