#pragma once
#include <QApplication>

// The application object: database and conversion errors that reach the event
// loop are shown in the standard error box and stop only the action that raised them.
class HengtuApplication : public QApplication {
public:
    HengtuApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The font every window uses: a CJK font that prints and renders Chinese.
void SetupApplicationFont();
