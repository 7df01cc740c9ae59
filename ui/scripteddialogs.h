#pragma once
// A dialog service for tests: it records every box a window shows and
// answers from a queue the test fills. With the queue empty a question is
// answered no, an input box and a file choice are cancelled.

#include "ui/dialogs.h"

#include <QList>
#include <QStringList>

#include <deque>

struct DialogCall
{
    enum class Kind { Information, Warning, Error, Question, InputBox, OpenFile, SaveFile };
    Kind kind;
    QString caption;
    QString text;        // message, question, prompt; the filter for file choices
    QString defaultText; // input box default, suggested file name
};

class ScriptedDialogService : public DialogService
{
public:
    // Installs itself until destroyed.
    ScriptedDialogService();
    ~ScriptedDialogService() override;
    ScriptedDialogService(const ScriptedDialogService &) = delete;
    ScriptedDialogService &operator=(const ScriptedDialogService &) = delete;

    // Answers, used in order by the next questions, input boxes and file choices.
    void answerYes(); // an input box given Yes takes its default
    void answerNo();
    void answerText(const QString &text); // an input box or a file choice
    void answerCancel();                  // an input box or a file choice
    int pendingAnswers() const { return int(m_answers.size()); }

    const QList<DialogCall> &calls() const { return m_calls; }
    // The texts shown, in order, of every kind.
    QStringList texts() const;
    // The last call, or an empty Information call when nothing was shown.
    DialogCall last() const;
    void clear();

    void information(const QString &text) override;
    void warning(const QString &caption, const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &defaultText) override;
    QString openFile(const QString &caption, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &filter,
                     const QString &suggested) override;

private:
    struct Answer
    {
        enum class Kind { Yes, No, Text, Cancel } kind;
        QString text;
    };
    std::optional<Answer> takeAnswer();
    std::optional<QString> takeText();

    QList<DialogCall> m_calls;
    std::deque<Answer> m_answers;
    DialogService *m_previous = nullptr;
};
