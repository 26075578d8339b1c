// Answers the modal dialogs of a canvas command as they come up, in order: message boxes by a
// button, file dialogs by a path (empty for Cancel). What each dialog showed is recorded, and a
// dialog the script did not expect is cancelled so a test fails instead of hanging.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <deque>
#include <initializer_list>
#include <vector>

namespace tavlo::test {

struct TModalStep {
    bool IsFile = false;
    QMessageBox::StandardButton Button = QMessageBox::NoButton;
    QString Path; // file dialogs: the file chosen, empty for Cancel

    static TModalStep button(QMessageBox::StandardButton b) { return {false, b, {}}; }
    static TModalStep file(const QString& path) { return {true, QMessageBox::NoButton, path}; }
    static TModalStep cancelFile() { return {true, QMessageBox::NoButton, {}}; }
};

// What a file dialog showed when it came up.
struct TFileDialogSeen {
    QString Title;
    QString Folder;
    QString FileName; // the name offered in the name field
    QStringList Filters;
    QFileDialog::AcceptMode Mode = QFileDialog::AcceptOpen;
};

class TModalScript {
public:
    TModalScript() : TModalScript(std::vector<TModalStep>{}) {}
    TModalScript(std::initializer_list<TModalStep> steps)
        : TModalScript(std::vector<TModalStep>(steps)) {}
    explicit TModalScript(const std::vector<TModalStep>& steps)
        : m_steps(steps.begin(), steps.end()) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    QStringList Messages;               // texts of the message boxes, in order
    QList<TFileDialogSeen> FileDialogs; // the file dialogs, in order
    int Unexpected = 0;                 // dialogs that came after the script ended
    std::function<void()> OnShown;      // runs while each dialog is up
    bool Finished() const { return m_steps.empty(); }

private:
    void answer() {
        QWidget* w = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(w);
        auto* files = qobject_cast<QFileDialog*>(w);
        if (!box && !files) return; // the progress window, or nothing
        if (!w->isVisible()) return;
        if (OnShown) OnShown();
        const bool expected = !m_steps.empty() && m_steps.front().IsFile == (files != nullptr);
        const TModalStep step = expected ? m_steps.front() : TModalStep{};
        if (expected)
            m_steps.pop_front();
        else
            ++Unexpected;
        if (box) {
            Messages << box->text();
            QAbstractButton* b = box->button(expected ? step.Button : QMessageBox::Cancel);
            if (!b) b = box->button(QMessageBox::No);
            if (!b) b = box->buttons().value(0);
            b->click();
            return;
        }
        TFileDialogSeen seen;
        seen.Title = files->windowTitle();
        seen.Folder = files->directory().absolutePath();
        seen.FileName = QFileInfo(files->selectedFiles().value(0)).fileName();
        seen.Filters = files->nameFilters();
        seen.Mode = files->acceptMode();
        FileDialogs << seen;
        if (step.Path.isEmpty()) {
            files->reject();
        } else {
            // selectFile leaves the name field alone while it has the focus: the name is typed
            // there as the teacher would.
            files->setDirectory(QFileInfo(step.Path).absolutePath());
            if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(QFileInfo(step.Path).fileName());
            else
                files->selectFile(step.Path);
            static_cast<QDialog*>(files)->accept(); // public in QDialog, virtual
        }
    }

    std::deque<TModalStep> m_steps;
    QTimer m_timer;
};

} // namespace tavlo::test
