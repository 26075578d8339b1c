// The test programs' own home (TestHome.h): whatever a test reads or writes through the standard
// locations, and the state and runtime folders, stays inside it.
#include "uHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace tavlo;

TEST(TestHome, EveryFolderATestUsesIsInsideTheProgramsOwnHome) {
    const QString own = QFileInfo(QDir::homePath()).path(); // the folder made for this run
    EXPECT_TRUE(QFileInfo(own).fileName().startsWith("tavlo-test-")) << qPrintable(own);
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(QDir::homePath(), QFile::decodeName(user->pw_dir));

    const QString folders[] = {
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), // Config.ini
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        PrivateStateRoot(),
        PrivateRuntimeRoot(),
    };
    for (const QString& folder : folders)
        EXPECT_TRUE(folder.startsWith(own + "/")) << qPrintable(folder);
}
