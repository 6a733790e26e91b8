#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

// One door for every message box and modal dialog, so tests can script the
// answers and read what the user was shown.
namespace Msg {

enum class Kind { Information, Question, Notice, Warning, Error };

struct Shown {
    Kind kind;
    QString title;
    QString text;
};

// Information box with the information icon.
void information(const QString &text, const QString &title, QWidget *parent = nullptr);
// Yes/No question; true for Yes.
bool question(const QString &text, const QString &title, QWidget *parent = nullptr);
// The platform's plain box ("导出完成", "关闭数据库有误！").
void notice(const QString &text, QWidget *parent = nullptr);
// Error box for database and conversion errors the user must see.
void error(const QString &text, QWidget *parent = nullptr);

// Test hooks. While scripting is on, nothing is shown: every box is recorded,
// and questions take the next scripted answer (No when none is left).
void startScript();
void stopScript();
bool scripting();
void scriptAnswers(const QList<bool> &answers);
QList<Shown> shown();
QString lastText();
void clearShown();

} // namespace Msg

// Opens modal dialogs; tests replace the runner to drive the dialog instead of
// entering a nested event loop.
namespace Modal {
using Runner = std::function<int(QDialog *)>;
int exec(QDialog *dialog);
void setRunner(Runner runner); // empty runner restores QDialog::exec
}
