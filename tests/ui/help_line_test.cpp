/*
 * Checks how one line of help text is sorted into a kind and split into lead and text, first on
 * made-up lines and then on the lessons the page really shows. A line with a mistyped mark is not
 * an error but quietly turns into a paragraph, so the second test counts the kinds in each lesson
 * to catch it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/pages/help_line.h"
#include "ui/pages/how_to_play_page.h"

namespace {

using Kind = HelpLine::Kind;

TEST(HelpLine, EachLineIsReadByItsForm) {
    struct Case {
        std::string line;
        Kind kind;
        std::string lead;
        std::string text;
    };
    // Exactly at the limit: with one more letter before the colon the bullet loses its lead and
    // keeps the whole line as text.
    const std::string long_lead(27, 'x');
    const Case cases[] = {
        {"Move | W A S D", Kind::ROW, "Move", "W A S D"},
        {"Shouts | 1 | 2 | 3", Kind::ROW, "Shouts", "1 | 2 | 3"},
        {"• Steal: lift the egg", Kind::BULLET, "Steal:", " lift the egg"},
        {"•   Scout:  fast  ", Kind::BULLET, "Scout:", "  fast"},
        {"• :no lead", Kind::BULLET, "", ":no lead"},
        {"• no colon at all", Kind::BULLET, "", "no colon at all"},
        // The lead-in counts characters: 27 of them before the colon is the longest bold one.
        {"• " + long_lead + ": rest", Kind::BULLET, long_lead + ":", " rest"},
        {"• " + long_lead + "y: rest", Kind::BULLET, "", long_lead + "y: rest"},
        // Umlauts are two bytes each but one character.
        {"• Über Übergänge führt: hin", Kind::BULLET, "Über Übergänge führt:", " hin"},
        {"• ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ: ok", Kind::BULLET, "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ:", " ok"},
        {"# Runes", Kind::HEADING, "", "Runes"},
        {"#Runes", Kind::PARAGRAPH, "", "#Runes"},
        {"", Kind::NOTHING, "", ""},
        {"   ", Kind::NOTHING, "", ""},
        {"Plain words.", Kind::PARAGRAPH, "", "Plain words."},
        {"a|b", Kind::PARAGRAPH, "", "a|b"},
    };
    // A row splits at the first spaced bar only, so later bars stay in its text, and "a|b" without
    // spaces is no row. In a bullet the spaces after the colon are kept while those at the line's
    // end are trimmed.
    for (const Case& c : cases) {
        const HelpLine parsed = HelpLine::parse(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        EXPECT_EQ(parsed.lead, c.lead) << c.line;
        EXPECT_EQ(parsed.text, c.text) << c.line;
    }
}

TEST(HelpLine, EveryLessonIsWrittenInItsForm) {
    struct Form {
        int rows, bullets, headings, paragraphs;
    };
    // Goal, the three control tables, classes, upgrades, terrain, eggs and runes, whelps, modes, tips.
    const Form forms[] = {{0, 3, 0, 2}, {12, 0, 0, 0}, {7, 0, 0, 0}, {9, 0, 0, 0}, {0, 6, 0, 1}, {0, 4, 0, 2},
                          {0, 3, 0, 1}, {0, 5, 1, 2},  {0, 3, 0, 2}, {0, 6, 0, 0}, {0, 5, 0, 0}};
    // The table is matched to the lessons by position, so adding, removing or moving a lesson
    // means changing its entry too. The size is asserted first because the loop indexes the table
    // with the lesson's number.
    const auto& lessons = HowToPlayPage::lessons();
    ASSERT_EQ(lessons.size(), 11u);
    for (size_t i = 0; i < lessons.size(); ++i) {
        Form got{0, 0, 0, 0};
        for (const char* line : lessons[i].lines) {
            switch (HelpLine::parse(line).kind) {
            case Kind::ROW:
                ++got.rows;
                break;
            case Kind::BULLET:
                ++got.bullets;
                break;
            case Kind::HEADING:
                ++got.headings;
                break;
            case Kind::PARAGRAPH:
                ++got.paragraphs;
                break;
            // Blank lines are not counted and can be added freely.
            case Kind::NOTHING:
                break;
            }
        }
        EXPECT_EQ(got.rows, forms[i].rows) << lessons[i].title;
        EXPECT_EQ(got.bullets, forms[i].bullets) << lessons[i].title;
        EXPECT_EQ(got.headings, forms[i].headings) << lessons[i].title;
        EXPECT_EQ(got.paragraphs, forms[i].paragraphs) << lessons[i].title;
    }
}

} // namespace
