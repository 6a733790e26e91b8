#include "platform/ui/msg.h"

#include <QDialog>
#include <QMessageBox>

namespace {
bool g_script = false;
QList<bool> g_answers;
QList<Msg::Shown> g_shown;
Modal::Runner g_runner;

void record(Msg::Kind kind, const QString &title, const QString &text)
{
    g_shown.append({kind, title, text});
}
}

namespace Msg {

void information(const QString &text, const QString &title, QWidget *parent)
{
    record(Kind::Information, title, text);
    if (!g_script)
        QMessageBox::information(parent, title, text);
}

bool question(const QString &text, const QString &title, QWidget *parent)
{
    record(Kind::Question, title, text);
    if (g_script)
        return g_answers.isEmpty() ? false : g_answers.takeFirst();
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void notice(const QString &text, QWidget *parent)
{
    record(Kind::Notice, QString(), text);
    if (!g_script)
        QMessageBox::information(parent, QString(), text);
}

void error(const QString &text, QWidget *parent)
{
    record(Kind::Error, QString(), text);
    if (!g_script)
        QMessageBox::critical(parent, QStringLiteral("错误"), text);
}

void startScript() { g_script = true; g_answers.clear(); g_shown.clear(); }
void stopScript() { g_script = false; g_answers.clear(); }
bool scripting() { return g_script; }
void scriptAnswers(const QList<bool> &answers) { g_answers = answers; }
QList<Shown> shown() { return g_shown; }
QString lastText() { return g_shown.isEmpty() ? QString() : g_shown.last().text; }
void clearShown() { g_shown.clear(); }

} // namespace Msg

namespace Modal {
int exec(QDialog *dialog)
{
    if (g_runner)
        return g_runner(dialog);
    return dialog->exec();
}
void setRunner(Runner runner) { g_runner = std::move(runner); }
}
