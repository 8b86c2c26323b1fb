#pragma once

#include "foundation/DesktopOpener.h"
#include "foundation/Messages.h"
#include "foundation/Session.h"
#include "support/TestDatabase.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace prg::test {

// How a scripted double becomes the messages object every screen uses: the screen tests' main
// installs the kit's (prg::ui::installMessages); rule tests hand the double to the rules.
using MessagesInstaller = Messages* (*)(Messages*);
void setMessagesInstaller(MessagesInstaller install);

// The scripted double of the program's message boxes. While it lives it is the messages object
// every screen uses (prg::ui::messages()) in the screen tests. It records every text shown and answers questions
// and input boxes from answers prepared in order; a question without a prepared answer fails
// the test (and answers No / cancel).
//     ScriptedMessages boxes;
//     boxes.answerYes();
//     screen.action(u"Kaydet"_s)->trigger();
//     EXPECT_EQ(boxes.texts(), QStringList{u"Bu Kasa Bilgilerini Kaydetmek İstiyormusunuz ? "_s});
class ScriptedMessages : public Messages {
public:
    enum class Kind { Inform, Warn, Ask, Prompt, PromptSecret };
    struct Shown {
        Kind kind;
        QString text;
    };

    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // Answers, used in order by ask() (Yes/No) and prompt()/promptSecret() (text/cancel).
    ScriptedMessages& answerYes();
    ScriptedMessages& answerNo();
    ScriptedMessages& answerText(const QString& text);
    ScriptedMessages& answerCancel();
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const;
    bool empty() const { return m_shown.empty(); }
    void clear() { m_shown.clear(); }

    void inform(const QString& text) override;
    void warn(const QString& text) override;
    bool ask(const QString& text) override;
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) override;
    std::optional<QString> promptSecret(const QString& caption, const QString& label) override;

private:
    struct Answer {
        enum Type { Yes, No, Text, Cancel } type;
        QString text;
    };
    std::optional<QString> textAnswer(const QString& what);

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
    Messages* m_previous;
};

// The desktop opener double: records the paths it is asked to open and opens nothing.
class RecordingOpener : public DesktopOpener {
public:
    RecordingOpener();
    ~RecordingOpener() override;
    bool open(const QString& path) override;
    // Web and mail addresses are recorded as their text ("mailto:a@b.com").
    bool openUrl(const QUrl& url) override;

    QStringList opened;
    bool result = true;

private:
    DesktopOpener* m_previous;
};

// A signed-in session on the test database: company "SISTEM", user code "3", user "PERGEL",
// program folder = the test's folder.
std::unique_ptr<Session> makeSession(db::Database& db, const TestProgramFolder& folder,
                                     const QString& company = kCompany);

// Base of screen tests: a fresh database, a session, scripted messages and a recording opener.
class ScreenTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Session& session() { return *m_session; }
    ScriptedMessages& boxes() { return *m_messages; }
    RecordingOpener& opener() { return *m_opener; }

private:
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<RecordingOpener> m_opener;
};

} // namespace prg::test
