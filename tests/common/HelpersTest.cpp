/*
 * Checks the small shared helpers: half-to-even rounding with clamping, the 17-digit time stamp
 * name, conversion between date-times and a day count whose day 0 is 1899-12-30, the OS name and
 * the owner-only runtime folder. The longest test drives PrivateStateRoot through a table of
 * prepared homes. TScopedEnv restores the environment after each row, a message handler gathers
 * warnings of the tavlo.paths category, and modeOf and makeDir read and set exact folder modes
 * without links or the umask getting in the way.
 */
#include "uHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavlo;

// Ties go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2, and the same mirrored for negatives),
// values off a tie round to the nearest, and 1e12 or -1e12, beyond int32_t, come back as INT32_MAX
// or INT32_MIN.
TEST(Helpers, RoundHalfEven) {
    struct Row {
        double in;
        int32_t out;
    } rows[] = {{0.5, 0},     {1.5, 2},          {2.5, 2},          {-0.5, 0},
                {-1.5, -2},   {-2.5, -2},        {0.49, 0},         {0.51, 1},
                {12.684, 13}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    // The input is streamed into each failure so the failing row is named.
    for (const Row& r : rows)
        EXPECT_EQ(RoundHalfEven(r.in), r.out) << r.in;
}

// The name is the date and time as digits plus three millisecond digits: 89 ms is written 089, so
// every name has 17 characters.
TEST(Helpers, TimeStampNameKeepsMilliseconds) {
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    EXPECT_EQ(TimeStampName(t), QStringLiteral("20260304050607089"));
    EXPECT_EQ(TimeStampName(t).size(), 17);
}

// Day 0 is 1899-12-30 at midnight and the fraction is the time of day, so 2000-01-01 18:00 is
// 36526 + 18/24 = 36526.75. Before day 0 only the whole part counts back: 1899-12-29 06:00 is day
// -1 plus a quarter day forward, written -1.25, where a plain count back from day 0 would give
// -0.75.
TEST(Helpers, DaysSince1899) {
    struct Row {
        QDateTime when;
        double days;
    } rows[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 36526.0},
        {QDateTime(QDate(2000, 1, 1), QTime(18, 0)), 36526.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, // fraction counts forward
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(DateTimeToDays(r.when), r.days) << r.days;
        // Each row is checked both ways, so both conversions must agree exactly at these values.
        EXPECT_EQ(DaysToDateTime(r.days), r.when) << r.days;
    }
    // Milliseconds must survive the trip through the double, and a NaN day count must give an
    // invalid QDateTime rather than some date.
    const QDateTime withMs(QDate(2026, 12, 13), QTime(1, 15, 11, 123));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(withMs)), withMs);
    EXPECT_FALSE(DaysToDateTime(std::nan("")).isValid());
}

// The expected name is fixed, whatever host runs the test.
TEST(Helpers, OSNameIsTheCurrentGeneration) {
    EXPECT_EQ(OSName(), QStringLiteral("Vista"));
}

// Only the group and other read and write bits are checked; execute bits are not part of the test.
TEST(Helpers, PrivateRuntimeRootIsOwnerOnly) {
    const QString root = PrivateRuntimeRoot();
    EXPECT_TRUE(QFileInfo(root).isDir());
    const auto perms = QFileInfo(root).permissions();
    EXPECT_FALSE(perms &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

namespace {

// Environment variables changed for one scope.
class TScopedEnv {
public:
    void Set(const char* name, const QString& value) {
        save(name);
        qputenv(name, QFile::encodeName(value));
    }
    void Unset(const char* name) {
        save(name);
        qunsetenv(name);
    }
    // Puts each saved variable back, or removes it again when it was unset before; names never
    // passed to Set or Unset are left alone.
    ~TScopedEnv() {
        for (const auto& [name, value] : m_saved)
            value ? qputenv(name.c_str(), *value) : qunsetenv(name.c_str());
    }

private:
    // Records a variable only on its first change in the scope, so after Set and then Unset of one
    // name the destructor still restores the value from before both. std::nullopt marks a variable
    // that was not set at all, kept apart from one set to an empty string.
    void save(const char* name) {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// Filled by collectPathWarnings; each row clears it just before calling PrivateStateRoot.
QStringList g_pathWarnings;

// Installed as the Qt message handler for the state-root test; it keeps only warnings of the
// tavlo.paths category and swallows every other message instead of passing it on.
void collectPathWarnings(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (type == QtWarningMsg && qstrcmp(context.category, "tavlo.paths") == 0)
        g_pathWarnings << msg;
}

// Type and permission bits without following a link; 0 when there is nothing.
mode_t modeOf(const QString& path) {
    struct stat st {};
    // lstat rather than stat, so a link in the folder's place is reported as a link and the
    // refused rows can compare the mode before and after.
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// mkpath alone would leave the mode the umask allows; the chmod sets exactly the mode a row needs,
// and true means both steps worked.
bool makeDir(const QString& path, mode_t mode) {
    return QDir().mkpath(path) && chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// Where the work and cache folders go. Every row has a home (dir/home) and a private runtime
// folder (dir/run) of its own; the state folder is looked up twice, as every new document does.
TEST(Helpers, PrivateStateRootRules) {
    // State means the folder under XDG_STATE_HOME or the home is used; Runtime means a fallback to
    // the runtime folder with one warning; Refused means std::runtime_error naming the folder.
    enum class TOutcome { State, Runtime, Refused };
    struct Row {
        const char* What;
        // Prepares the row in `dir`; false when this user cannot (root writes through modes, only
        // root can give a folder away).
        std::function<bool(const QString& dir, TScopedEnv& env)> SetUp;
        TOutcome Outcome;
        const char* Root; // the state folder, relative to dir
    };
    // Some rows depend on the user: mode bits do not stop root, so the read-only home cannot be
    // made as root, while chown to another owner only works as root.
    const bool root = geteuid() == 0;
    const Row rows[] = {
        {"XDG_STATE_HOME, its missing parents made private too",
         [](const QString& dir, TScopedEnv& env) {
             env.Set("XDG_STATE_HOME", dir + "/xdg/state");
             return true;
         },
         TOutcome::State, "xdg/state/tavlo"},
        {"no XDG_STATE_HOME: the home's", [](const QString&, TScopedEnv&) { return true; },
         TOutcome::State, "home/.local/state/tavlo"},
        {"an empty XDG_STATE_HOME counts as none",
         [](const QString&, TScopedEnv& env) {
             env.Set("XDG_STATE_HOME", "");
             return true;
         },
         TOutcome::State, "home/.local/state/tavlo"},
        {"a relative XDG_STATE_HOME is ignored (nothing made in the current folder)",
         [](const QString&, TScopedEnv& env) {
             env.Set("XDG_STATE_HOME", "relative/state");
             return true;
         },
         TOutcome::State, "home/.local/state/tavlo"},
        {"a folder of ours that others may read is tightened, its files kept",
         [](const QString& dir, TScopedEnv&) {
             // Made 0755 with a file inside, so the checks can see the mode tightened to 0700 and
             // the file kept.
             return makeDir(dir + "/home/.local/state/tavlo", 0755) &&
                    QFile(dir + "/home/.local/state/tavlo/keep").open(QIODevice::WriteOnly);
         },
         TOutcome::State, "home/.local/state/tavlo"},
        {"a link is refused, even to a private folder of ours",
         [](const QString& dir, TScopedEnv&) {
             // The link points to a private folder of this user, so only its being a link can
             // cause the refusal.
             return makeDir(dir + "/elsewhere", 0700) &&
                    makeDir(dir + "/home/.local/state", 0700) &&
                    QFile::link(dir + "/elsewhere", dir + "/home/.local/state/tavlo");
         },
         TOutcome::Refused, "home/.local/state/tavlo"},
        {"a folder others can write into is refused",
         [](const QString& dir, TScopedEnv&) {
             return makeDir(dir + "/home/.local/state/tavlo", 0777);
         },
         TOutcome::Refused, "home/.local/state/tavlo"},
        {"a file in its place is refused",
         [](const QString& dir, TScopedEnv&) {
             return makeDir(dir + "/home/.local/state", 0700) &&
                    QFile(dir + "/home/.local/state/tavlo").open(QIODevice::WriteOnly);
         },
         TOutcome::Refused, "home/.local/state/tavlo"},
        {"another user's folder is refused",
         [root](const QString& dir, TScopedEnv&) {
             const QString folder = dir + "/home/.local/state/tavlo";
             // Without root the chown step is never reached and the row is listed as not run.
             return root && makeDir(folder, 0700) &&
                    chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
         },
         TOutcome::Refused, "home/.local/state/tavlo"},
        {"a read-only home falls back",
         [root](const QString& dir, TScopedEnv&) {
             // 0500 leaves the home readable but not writable, so .local/state cannot be created
             // in it.
             return !root && chmod(QFile::encodeName(dir + "/home").constData(), 0500) == 0;
         },
         TOutcome::Runtime, ""},
        {"a home with a file where a folder belongs falls back",
         [](const QString& dir, TScopedEnv&) {
             // A plain file named .local blocks creating .local/state/tavlo below it.
             return QFile(dir + "/home/.local").open(QIODevice::WriteOnly);
         },
         TOutcome::Runtime, ""},
        {"no home at all falls back",
         [](const QString&, TScopedEnv& env) {
             env.Unset("HOME");
             return true;
         },
         TOutcome::Runtime, ""},
    };

    const QtMessageHandler previousHandler = qInstallMessageHandler(collectPathWarnings);
    const QString previousFolder = QDir::currentPath();
    QStringList notRun;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        // Each row gets its own temporary folder, home and runtime folder, so nothing carries from
        // one row to the next.
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const QString dir = temp.path();
        ASSERT_TRUE(makeDir(dir + "/home", 0700) && makeDir(dir + "/run", 0700));
        // With the current folder set here, a relative XDG_STATE_HOME that was wrongly used would
        // create dir/relative, which the State checks look for.
        QDir::setCurrent(dir);
        TScopedEnv env;
        env.Set("HOME", dir + "/home");
        env.Set("XDG_RUNTIME_DIR", dir + "/run");
        // Cleared before SetUp so rows that do not set it get the home's default.
        env.Unset("XDG_STATE_HOME");
        // A row this user cannot prepare is listed and skipped; the home's mode is restored first
        // so QTemporaryDir can still delete it.
        if (!r.SetUp(dir, env)) {
            notRun << r.What;
            chmod(QFile::encodeName(dir + "/home").constData(), 0700);
            continue;
        }
        const QString stateRoot = dir + "/" + r.Root;
        // Noted before PrivateStateRoot runs so the outcomes can compare against them; a mode of 0
        // means the folder did not exist yet.
        const mode_t modeBefore = modeOf(stateRoot);
        const bool kept = QFileInfo::exists(stateRoot + "/keep");
        g_pathWarnings.clear();

        switch (r.Outcome) {
        case TOutcome::State:
            // Called twice so the second call must give the same path; the folder must end as a
            // directory with exactly mode 0700, even when it was 0755 before.
            EXPECT_EQ(PrivateStateRoot(), stateRoot);
            EXPECT_EQ(PrivateStateRoot(), stateRoot);
            EXPECT_EQ(modeOf(stateRoot), S_IFDIR | 0700);
            // When the folder was made fresh its parent was made too, as in the xdg/state row
            // where neither existed, and that parent must also be 0700.
            if (modeBefore == 0) {
                EXPECT_EQ(modeOf(QFileInfo(stateRoot).path()), S_IFDIR | 0700)
                    << "a parent made for it";
            }
            EXPECT_EQ(QFileInfo::exists(stateRoot + "/keep"), kept);
            EXPECT_FALSE(QFileInfo::exists(dir + "/relative"));
            EXPECT_EQ(g_pathWarnings, QStringList());
            break;
        case TOutcome::Runtime:
            EXPECT_EQ(PrivateStateRoot(), dir + "/run");
            EXPECT_EQ(PrivateStateRoot(), dir + "/run");
            // ASSERT ends the row before the list is indexed when the count is wrong; one warning
            // over two calls means it is given only once.
            ASSERT_EQ(g_pathWarnings.size(), 1) << "one warning, however often it is asked";
            EXPECT_TRUE(g_pathWarnings[0].contains(dir + "/run")) << qPrintable(g_pathWarnings[0]);
            break;
        case TOutcome::Refused:
            // A return counts as a failure; only std::runtime_error is caught, and its text must
            // name the refused folder.
            try {
                const QString used = PrivateStateRoot();
                ADD_FAILURE() << "used " << used.toStdString();
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(stateRoot.toStdString()), std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(modeOf(stateRoot), modeBefore) << "a refused folder stays as it was";
            EXPECT_EQ(g_pathWarnings, QStringList()) << "refused, not quietly replaced";
            break;
        }
        // Restored after every row because the read-only home row leaves it at 0500.
        chmod(QFile::encodeName(dir + "/home").constData(), 0700); // for the clean-up
    }
    // The current folder and the message handler are put back so later tests run as before.
    QDir::setCurrent(previousFolder);
    qInstallMessageHandler(previousHandler);
    if (!notRun.isEmpty())
        std::printf("Not possible as this user: %s\n", qPrintable(notRun.join("; ")));
}
