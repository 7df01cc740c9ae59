/*
 * Stands in for DialogService in tests: each shown box is appended to m_calls, and questions,
 * input boxes and file choices draw their answers from a first-in first-out queue. The constructor
 * installs the service through SetDialogService and keeps the one it replaced. The destructor puts
 * that one back only while this service is still the active one, so services nested in reverse
 * order restore correctly.
 */
#include "ui/scripteddialogs.h"

ScriptedDialogService::ScriptedDialogService() : m_previous(SetDialogService(this)) {}

ScriptedDialogService::~ScriptedDialogService()
{
    // If another service was installed after this one, it is left in place rather than
    // overwritten.
    if (&Dialogs() == this) {
        SetDialogService(m_previous);
    }
}

void ScriptedDialogService::answerYes()
{
    m_answers.push_back({Answer::Kind::Yes, {}});
}

void ScriptedDialogService::answerNo()
{
    m_answers.push_back({Answer::Kind::No, {}});
}

void ScriptedDialogService::answerText(const QString &text)
{
    m_answers.push_back({Answer::Kind::Text, text});
}

void ScriptedDialogService::answerCancel()
{
    m_answers.push_back({Answer::Kind::Cancel, {}});
}

QStringList ScriptedDialogService::texts() const
{
    QStringList result;
    for (const DialogCall &call : m_calls) {
        result << call.text;
    }
    return result;
}

DialogCall ScriptedDialogService::last() const
{
    // The empty Information call lets callers read last() without first checking that anything was
    // shown.
    return m_calls.isEmpty() ? DialogCall{DialogCall::Kind::Information, {}, {}, {}}
                             : m_calls.constLast();
}

void ScriptedDialogService::clear()
{
    // Unused answers go too, so a later question starts from an empty queue.
    m_calls.clear();
    m_answers.clear();
}

std::optional<ScriptedDialogService::Answer> ScriptedDialogService::takeAnswer()
{
    if (m_answers.empty()) {
        return std::nullopt;
    }
    Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogService::takeText()
{
    const std::optional<Answer> answer = takeAnswer();
    // The answer is used up whatever its kind: a Yes or No queued for a file choice is lost and
    // gives nullopt.
    if (answer && answer->kind == Answer::Kind::Text) {
        return answer->text;
    }
    return std::nullopt;
}

void ScriptedDialogService::information(const QString &text)
{
    // Information and error take no caption of their own, so ProgramTitle() is recorded as the
    // caption.
    m_calls.append({DialogCall::Kind::Information, ProgramTitle(), text, {}});
}

void ScriptedDialogService::warning(const QString &caption, const QString &text)
{
    m_calls.append({DialogCall::Kind::Warning, caption, text, {}});
}

void ScriptedDialogService::error(const QString &text)
{
    m_calls.append({DialogCall::Kind::Error, ProgramTitle(), text, {}});
}

bool ScriptedDialogService::question(const QString &caption, const QString &text)
{
    m_calls.append({DialogCall::Kind::Question, caption, text, {}});
    const std::optional<Answer> answer = takeAnswer();
    // Only a queued Yes gives true; No, Text, Cancel and an empty queue all answer no.
    return answer && answer->kind == Answer::Kind::Yes;
}

std::optional<QString> ScriptedDialogService::inputBox(const QString &caption,
                                                       const QString &prompt,
                                                       const QString &defaultText)
{
    m_calls.append({DialogCall::Kind::InputBox, caption, prompt, defaultText});
    const std::optional<Answer> answer = takeAnswer();
    if (answer && answer->kind == Answer::Kind::Text) {
        return answer->text;
    }
    if (answer && answer->kind == Answer::Kind::Yes) {
        return defaultText; // OK on the proposed text
    }
    return std::nullopt;
}

QString ScriptedDialogService::openFile(const QString &caption, const QString &filter)
{
    m_calls.append({DialogCall::Kind::OpenFile, caption, filter, {}});
    // A cancel, or any answer that is not text, gives an empty path.
    return takeText().value_or(QString());
}

QString ScriptedDialogService::saveFile(const QString &caption, const QString &filter,
                                        const QString &suggested)
{
    m_calls.append({DialogCall::Kind::SaveFile, caption, filter, suggested});
    return takeText().value_or(QString());
}
