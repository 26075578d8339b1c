// The home every test program runs in. Tests make canvases that read and write Config.ini in the
// Documents folder and make work folders, and start Tavlo and TavloTool, which do the same: run
// against the real home they would change a teacher's settings and clobber the work of a Tavlo in
// use. So before anything else each test program's main makes a private folder
// under the temporary folder (mkdtemp: mode 0700), points HOME and the XDG_CONFIG_HOME,
// XDG_STATE_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR folders into it, and removes
// it when the program ends. Programs the tests start inherit it. ctest runs every test as its own
// process, so parallel tests never share one; a program run by hand gets one all the same.
#pragma once

#include <QTemporaryDir>

namespace tavlo::test {

class TTestHome {
public:
    // Says on standard error why, when the folder cannot be made; the program must then stop.
    TTestHome();
    TTestHome(const TTestHome&) = delete;
    TTestHome& operator=(const TTestHome&) = delete;

    bool IsValid() const { return m_valid; }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

} // namespace tavlo::test
