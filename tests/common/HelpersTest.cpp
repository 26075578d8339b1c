#include "uHelpers.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavlo;

TEST(Helpers, RoundHalfEven) {
    struct Row {
        double in;
        int32_t out;
    } rows[] = {{0.5, 0},     {1.5, 2},          {2.5, 2},          {-0.5, 0},
                {-1.5, -2},   {-2.5, -2},        {0.49, 0},         {0.51, 1},
                {12.684, 13}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const Row& r : rows)
        EXPECT_EQ(RoundHalfEven(r.in), r.out) << r.in;
}

TEST(Helpers, TimeStampNameKeepsMilliseconds) {
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    EXPECT_EQ(TimeStampName(t), QStringLiteral("20260304050607089"));
    EXPECT_EQ(TimeStampName(t).size(), 17);
}

TEST(Helpers, DaysSince1899) {
    struct Row {
        QDateTime when;
        double days;
    } rows[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 36526.0},
        {QDateTime(QDate(2000, 1, 1), QTime(18, 0)), 36526.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, // fraction counts forward
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(DateTimeToDays(r.when), r.days) << r.days;
        EXPECT_EQ(DaysToDateTime(r.days), r.when) << r.days;
    }
    const QDateTime withMs(QDate(2026, 12, 13), QTime(1, 15, 11, 123));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(withMs)), withMs);
    EXPECT_FALSE(DaysToDateTime(std::nan("")).isValid());
}

TEST(Helpers, OSNameIsTheCurrentGeneration) {
    EXPECT_EQ(OSName(), QStringLiteral("Vista"));
}

TEST(Helpers, PrivateTempRootIsOwnerOnly) {
    const QString root = PrivateTempRoot();
    EXPECT_TRUE(QFileInfo(root).isDir());
    const auto perms = QFileInfo(root).permissions();
    EXPECT_FALSE(perms &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}
