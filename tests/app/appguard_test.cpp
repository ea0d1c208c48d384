/*
 * Runs throwing handlers through the guard and checks the error box that results and what its
 * answer does to the event loop. Each test creates a TFakePrompts first, which records the boxes
 * in Boxes and answers with NextButton, so no real dialog waits for a click. One group checks only
 * the text, the next compares whole boxes built by ErrorBox, and the last runs a real event loop.
 */
#include "appguard.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "app_test_support.h"

namespace {

// The error box's text, as the window shows it.
struct ErrorTextCase
{
    std::string Name;
    std::string What;
    QString Shown;
};

class ErrorBoxTextTest : public testing::TestWithParam<ErrorTextCase>
{
};

TEST_P(ErrorBoxTextTest, EndsInAFullStop)
{
    TFakePrompts prompts;
    ShowHandlerError(GetParam().What);
    // Stops the test here when no box was recorded, as front() on an empty vector is undefined.
    ASSERT_EQ(prompts.Boxes.size(), 1U);
    EXPECT_EQ(prompts.Boxes.front().Text, GetParam().Shown);
}

// Only a final full stop counts as one: "denied!" becomes "denied!." and an empty message becomes
// ".". In the Utf8 case the two bytes C3 B1 must arrive as the single character U+00F1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorBoxTextTest,
    testing::Values(ErrorTextCase{"KeepsItsFullStop", "Out of bounds.", QStringLiteral("Out of bounds.")},
                    ErrorTextCase{"GetsAFullStop", "List index (5) out of bounds",
                                  QStringLiteral("List index (5) out of bounds.")},
                    ErrorTextCase{"OtherPunctuationStays", "Unable to open file \"a.csv\": Permission denied!",
                                  QStringLiteral("Unable to open file \"a.csv\": Permission denied!.")},
                    ErrorTextCase{"Utf8", "Fichero \xC3\xB1", QStringLiteral("Fichero \u00f1.")},
                    ErrorTextCase{"Empty", "", QStringLiteral(".")}),
    testsupport::RowName());

TShownBox ErrorBox(const QString& text)
{
    return {QMessageBox::Critical, QString::fromLatin1(SErrorBoxCaption), text, QString::fromLatin1(SErrorBoxNote),
            QMessageBox::Ok | QMessageBox::Abort};
}

TEST(AppGuardTest, ShowsWhatAHandlerThrows)
{
    TFakePrompts prompts;
    RunGuarded([] { throw std::runtime_error("List index (5) out of bounds"); });
    // An int carries no what(), so the box has a fixed text.
    RunGuarded([] { throw 42; });
    // A handler that returns normally must add no box: the expected vector ends after two.
    RunGuarded([] {});
    EXPECT_EQ(prompts.Boxes, (std::vector<TShownBox>{ErrorBox(QStringLiteral("List index (5) out of bounds.")),
                                                     ErrorBox(QStringLiteral("Unknown error."))}));
}

TEST(AppGuardTest, GuardedSlotTakesAnySignalAndShowsItsError)
{
    TFakePrompts prompts;
    QAction action;
    // triggered passes a bool and objectNameChanged a QString, while both handlers take no
    // arguments.
    QObject::connect(&action, &QAction::triggered, &action, Guarded([] { throw std::out_of_range("Out of bounds."); }));
    QObject::connect(&action, &QObject::objectNameChanged, &action, Guarded([] { throw std::logic_error("renamed"); }));
    action.trigger();
    action.setObjectName(QStringLiteral("x"));
    EXPECT_EQ(prompts.Boxes, (std::vector<TShownBox>{ErrorBox(QStringLiteral("Out of bounds.")),
                                                     ErrorBox(QStringLiteral("renamed."))}));
}

// The event loop after an error: OK goes on, Abort ends it with EXIT_FAILURE, which main returns.
struct AnswerCase
{
    std::string Name;
    QMessageBox::StandardButton Answer;
    // 7 comes from the inner timer's exit, so it must differ from EXIT_FAILURE to tell the two
    // outcomes apart.
    int ExitCode;
};

class AppGuardAnswerTest : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(AppGuardAnswerTest, DecidesWhetherTheProgramGoesOn)
{
    TFakePrompts prompts;
    prompts.NextButton = GetParam().Answer;
    QObject scope; // ends the timers with the test
    // The handler runs from a timer because exit() has no effect before exec() has started the
    // loop.
    QTimer::singleShot(0, &scope, [&scope] {
        RunGuarded([] { throw std::runtime_error("Out of bounds."); });
        // Still running 50 ms later only when the answer let the program go on.
        QTimer::singleShot(50, &scope, [] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(QApplication::exec(), GetParam().ExitCode);
    EXPECT_EQ(prompts.Boxes.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Answers, AppGuardAnswerTest,
                         testing::Values(AnswerCase{"OkGoesOn", QMessageBox::Ok, 7},
                                         AnswerCase{"AbortEndsWithFailure", QMessageBox::Abort, EXIT_FAILURE}),
                         testsupport::RowName());

} // namespace
