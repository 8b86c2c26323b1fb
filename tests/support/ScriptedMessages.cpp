/*
 * Provides a double for the message boxes that records every text shown. Questions and input boxes
 * take prepared answers from the front of a queue, so answers must be prepared in the order the
 * screen will ask for them. The constructor installs the double through the installer passed to
 * setMessagesInstaller, if there is one. The destructor puts the previous object back and fails
 * the test for any answer left unused. RecordingOpener swaps the desktop opener in the same way.
 * ScreenTest creates both doubles after the database and a session, and destroys them in reverse
 * order.
 */
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace prg::test {
namespace {

// While this is null, a double only records: it never becomes the program's messages object, and
// its m_previous stays null.
MessagesInstaller g_installMessages = nullptr;

} // namespace

void setMessagesInstaller(MessagesInstaller install) { g_installMessages = install; }

ScriptedMessages::ScriptedMessages()
    : m_previous(g_installMessages ? g_installMessages(this) : nullptr)
{
}

ScriptedMessages::~ScriptedMessages()
{
    // Puts back whatever was installed before this double, so doubles that live one inside another
    // unwind in the reverse order of their creation.
    if (g_installMessages)
        g_installMessages(m_previous);
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " prepared answers were not used";
}

ScriptedMessages& ScriptedMessages::answerYes()
{
    m_answers.push_back({Answer::Yes, {}});
    return *this;
}

ScriptedMessages& ScriptedMessages::answerNo()
{
    m_answers.push_back({Answer::No, {}});
    return *this;
}

ScriptedMessages& ScriptedMessages::answerText(const QString& text)
{
    m_answers.push_back({Answer::Text, text});
    return *this;
}

ScriptedMessages& ScriptedMessages::answerCancel()
{
    m_answers.push_back({Answer::Cancel, {}});
    return *this;
}

QStringList ScriptedMessages::texts() const
{
    QStringList l;
    for (const Shown& s : m_shown)
        l << s.text;
    return l;
}

QString ScriptedMessages::last() const { return m_shown.empty() ? QString() : m_shown.back().text; }

void ScriptedMessages::inform(const QString& text) { m_shown.push_back({Kind::Inform, text}); }

void ScriptedMessages::warn(const QString& text) { m_shown.push_back({Kind::Warn, text}); }

bool ScriptedMessages::ask(const QString& text)
{
    m_shown.push_back({Kind::Ask, text});
    // A question with no prepared answer fails the test but still returns No, so the screen code
    // runs on.
    if (m_answers.empty()) {
        ADD_FAILURE() << "unanswered question: " << text.toStdString();
        return false;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    // A Text or Cancel answer is still used up here, and it counts as No.
    if (a.type != Answer::Yes && a.type != Answer::No)
        ADD_FAILURE() << "a text answer was prepared for the question: " << text.toStdString();
    return a.type == Answer::Yes;
}

std::optional<QString> ScriptedMessages::textAnswer(const QString& what)
{
    if (m_answers.empty()) {
        ADD_FAILURE() << "unanswered input box: " << what.toStdString();
        return std::nullopt;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    // A Cancel gives no text. So does a Yes or No answer, which also fails the test.
    if (a.type == Answer::Text)
        return a.text;
    if (a.type != Answer::Cancel)
        ADD_FAILURE() << "a Yes/No answer was prepared for the input box: " << what.toStdString();
    return std::nullopt;
}

std::optional<QString> ScriptedMessages::prompt(const QString& caption, const QString& label, const QString& initial)
{
    // Only the label is recorded as the shown text. The caption appears only in the failure
    // message built by textAnswer.
    m_shown.push_back({Kind::Prompt, label});
    return textAnswer(caption + QStringLiteral(" / ") + label);
}

std::optional<QString> ScriptedMessages::promptSecret(const QString& caption, const QString& label)
{
    m_shown.push_back({Kind::PromptSecret, label});
    return textAnswer(caption + QStringLiteral(" / ") + label);
}

RecordingOpener::RecordingOpener()
    : m_previous(DesktopOpener::install(this))
{
}

// Puts back the opener that was installed before this one.
RecordingOpener::~RecordingOpener() { DesktopOpener::install(m_previous); }

bool RecordingOpener::open(const QString& path)
{
    opened << path;
    return result;
}

bool RecordingOpener::openUrl(const QUrl& url)
{
    opened << url.toString();
    return result;
}

std::unique_ptr<Session> makeSession(db::Database& db, const TestProgramFolder& folder, const QString& company)
{
    SignInContext c;
    c.programFolder = folder.path();
    c.databasePath = folder.databasePath();
    c.companyCode = company;
    // Every session signs in as user code "3" named "PERGEL". The company defaults to kCompany
    // through the header.
    c.userCode = QStringLiteral("3");
    c.userName = QStringLiteral("PERGEL");
    return std::make_unique<Session>(db, c, Settings(folder.path()));
}

void ScreenTest::SetUp()
{
    DatabaseTest::SetUp();
    m_messages = std::make_unique<ScriptedMessages>();
    m_opener = std::make_unique<RecordingOpener>();
    m_session = makeSession(db(), folder());
}

void ScreenTest::TearDown()
{
    // Releases the doubles in the reverse order of SetUp: the session first, then the opener, then
    // the messages double, which each restore what they replaced before the database is torn down.
    m_session.reset();
    m_opener.reset();
    m_messages.reset();
    DatabaseTest::TearDown();
}

} // namespace prg::test
