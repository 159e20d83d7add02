#include "shell/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace qv;

TEST(QtTranslationsTest, QtsOwnButtonsSpeakTheProgramsLanguage)
{
    const struct {
        const char* language;
        bool installs;
        QString cancel;
        QString save;
    } cases[] = {
        {"en", false, QStringLiteral("Cancel"), QStringLiteral("Save")},
        {"zh-Hans", true, QStringLiteral("取消"), QStringLiteral("保存")},
        {"ja", true, QStringLiteral("キャンセル"), QStringLiteral("保存")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QList<QTranslator*> before = qApp->findChildren<QTranslator*>();
        EXPECT_EQ(QtTranslations::install(*qApp, QString::fromLatin1(c.language)), c.installs);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), c.cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'), c.save);
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            if (!before.contains(translator)) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        }
    }
}
