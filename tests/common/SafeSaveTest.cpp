// A save that is cut off, by a kill or a full disk, leaves the old file byte for byte.
#include "ProjectFixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// A saved document, then changed: the next save must either replace the file whole or not at all.
struct TSavedDocument {
    TProjectFixture F;
    QString Path;
    QByteArray OldBytes;

    TSavedDocument() {
        F.BuildSample();
        // Incompressible bytes make the archive large enough to be cut in the middle.
        QByteArray media(300 * 1024, '\0');
        QRandomGenerator gen(7);
        for (char& c : media)
            c = static_cast<char>(gen.generate());
        WriteFile(F.InWork(QStringLiteral("$Audio.wma")), media);
        Path = F.Path(QStringLiteral("lesson.tvp"));
        SaveArchive(Path, TArchiveMode::Project, F.Doc, F.State, F.Save);
        OldBytes = FileBytes(Path);
        F.AddStroke(2, 40);
        F.State.ModifiedFlag = true;
    }

    QStringList besideTheFile() const {
        return QDir(F.Root.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST(SafeSaveDeathTest, KilledWhileWritingLeavesTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must write into this test's folder
    const double points[] = {0.0, 0.5, 0.999};
    for (const double at : points) {
        TSavedDocument d;
        uint64_t total = 0, seen = 0;
        d.F.Save.Progress = [&](TZipProgressKind kind, uint64_t size) {
            if (kind == TZipProgressKind::TotalSize) total = size;
            if (kind != TZipProgressKind::Progress) return;
            seen += size;
            if (seen > at * total) std::raise(SIGKILL);
        };
        EXPECT_EXIT(SaveArchive(d.Path, TArchiveMode::Project, d.F.Doc, d.F.State, d.F.Save),
                    testing::KilledBySignal(SIGKILL), "")
            << "killed at " << at;
        EXPECT_EQ(FileBytes(d.Path), d.OldBytes) << "killed at " << at;

        TProjectFixture reader;
        OpenProject(d.Path, reader.Doc, reader.State, reader.Open);
        EXPECT_EQ(reader.Doc.ObjectList.size(), d.F.Doc.ObjectList.size() - 1) << at;
    }
}

TEST(SafeSave, FullDiskLeavesTheOldFileAndTheDocumentModified) {
    TSavedDocument d;
    const QStringList before = d.besideTheFile();

    // Files may grow to 200 KB: the record files fit, the archive (over 300 KB) does not.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        SaveArchive(d.Path, TArchiveMode::Project, d.F.Doc, d.F.State, d.F.Save);
    } catch (const TArchiveError& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Cannot save \"lesson.tvp\": the disk is full");
    EXPECT_EQ(FileBytes(d.Path), d.OldBytes);
    EXPECT_EQ(d.besideTheFile(), before); // no temporary file left behind
    EXPECT_TRUE(d.F.State.ModifiedFlag);

    // With room again, the same document saves.
    SaveArchive(d.Path, TArchiveMode::Project, d.F.Doc, d.F.State, d.F.Save);
    EXPECT_FALSE(d.F.State.ModifiedFlag);
    EXPECT_NE(FileBytes(d.Path), d.OldBytes);
}

TEST(SafeSave, UnusableTargets) {
    TSavedDocument d;
    struct Case {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {
        {"a folder", d.F.Path(QStringLiteral("lessons.tvp")),
         "is a folder or a device, not a file"},
        {"a folder that does not exist", d.F.Path(QStringLiteral("gone/lesson.tvp")),
         "does not exist"},
    };
    QDir().mkpath(d.F.Path(QStringLiteral("lessons.tvp")));
    for (const Case& c : cases) {
        try {
            SaveArchive(c.path, TArchiveMode::Project, d.F.Doc, d.F.State, d.F.Save);
            ADD_FAILURE() << c.what << ": saved";
        } catch (const TArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_TRUE(d.F.State.ModifiedFlag) << c.what;
    }
    EXPECT_EQ(FileBytes(d.Path), d.OldBytes);
}

TEST(SafeSave, SavingThroughALinkKeepsTheLink) {
    TSavedDocument d;
    const QString link = d.F.Path(QStringLiteral("shortcut.tvp"));
    ASSERT_TRUE(QFile::link(d.Path, link));
    SaveArchive(link, TArchiveMode::Project, d.F.Doc, d.F.State, d.F.Save);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NE(FileBytes(d.Path), d.OldBytes);
    EXPECT_EQ(FileBytes(link), FileBytes(d.Path));
}

// A file without a note's background would not open again: it is not written over a good one.
TEST(SafeSave, DocumentMissingABackgroundIsNotSaved) {
    TSavedDocument d;
    QFile::remove(d.F.InWork(d.F.Doc.NoteFiles[1]));
    try {
        SaveArchive(d.Path, TArchiveMode::Project, d.F.Doc, d.F.State, d.F.Save);
        ADD_FAILURE() << "saved";
    } catch (const TArchiveError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot save \"lesson.tvp\": the background \"" +
                                             d.F.Doc.NoteFiles[1].toStdString() +
                                             "\" of note 2 is not in the work folder");
    }
    EXPECT_EQ(FileBytes(d.Path), d.OldBytes);
    EXPECT_TRUE(d.F.State.ModifiedFlag);
}
