#include "ui/WidgetMessages.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg::ui;
using namespace Qt::StringLiterals;

namespace {

// What the box on screen was: its class, its height and whether its text is all there.
struct Seen {
    bool messageBox = false;
    int height = 0;
    QString text;
    QString button;
};

Seen showAndLook(const QString& text)
{
    Seen seen;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        seen.messageBox = qobject_cast<QMessageBox*>(box) != nullptr;
        seen.height = box->frameGeometry().height();
        if (auto* m = qobject_cast<QMessageBox*>(box)) {
            seen.text = m->text();
            seen.button = m->buttons().value(0)->text();
        } else if (auto* view = box->findChild<QPlainTextEdit*>()) {
            seen.text = view->toPlainText();
            seen.button = box->findChild<QPushButton*>()->text();
        }
        qobject_cast<QDialog*>(box)->accept();
    });
    WidgetMessages().warn(text);
    return seen;
}

TEST(WidgetMessagesTest, AMessageOfManyLinesStaysOnTheScreenWhole)
{
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << u"FATURA NO=F-%1 FATURA TARIHI=04.05.2026  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam FATURA Tutarı [ 1.183,00 ]  "
                 u"İle FATURA Modülündeki Toplam Tutar [ 1.180,00 ] Aynı Değil"_s.arg(i);
    const Seen many = showAndLook(lines.join(u'\n'));
    EXPECT_FALSE(many.messageBox);
    EXPECT_LE(many.height, screenHeight);
    EXPECT_EQ(many.text, lines.join(u'\n'));
    EXPECT_EQ(many.button, u"Tamam"_s);

    // A short message is the usual message box.
    const Seen few = showAndLook(lines.mid(0, 3).join(u'\n'));
    EXPECT_TRUE(few.messageBox);
    EXPECT_EQ(few.text, lines.mid(0, 3).join(u'\n'));
    EXPECT_EQ(few.button, u"Tamam"_s);
}

} // namespace
