/*
 * Checks the chart file code in both directions, together with the number forms under it and the
 * lookup over a sorted chart. NumberForm writes the numbers that FormatChart puts into a line, and
 * ParseChart must take such lines back unchanged. Tests that expect a failure compare the error
 * number and the entire message, so a reworded message or a shifted line count breaks them.
 * Everything runs on byte strings in memory; the file names passed in serve as labels for
 * messages.
 */
#include "ledger/data/chart_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"

namespace ledger {
namespace {

// The first place holds the sign: a blank for zero and above, a minus below. FormatChart relies on
// this and adds just the commas.
TEST(NumberForm, BlankOrMinusThenDigitsThenBlank) {
    EXPECT_EQ(NumberForm(1000), " 1000 ");
    EXPECT_EQ(NumberForm(0), " 0 ");
    EXPECT_EQ(NumberForm(-123456), "-123456 ");
    // Past the 32-bit range and still written digit by digit, with no exponent.
    EXPECT_EQ(NumberForm(12345678901234.0), " 12345678901234 ");
}

// Leading blanks are passed over, then one sign, then digits up to the first other byte.
TEST(NumberAtStart, ReadsTheNumberAtTheFieldStart) {
    struct Case {
        const char* field;
        double value;
    };
    // A field without a number gives 0 instead of an error: in "- 5" the blank after the sign ends
    // the run before a digit is met, so the 5 is not read.
    const Case cases[] = {{"1000", 1000}, {"  42 ", 42}, {"-12345      ", -12345},
                          {"    ", 0},    {"AB12", 0},   {"12AB", 12},
                          {"+7", 7},      {"- 5", 0},    {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberAtStart(c.field), c.value) << "'" << c.field << "'";
    }
}

// Digits read one at a time into a double, as the field has always been read: long runs of
// digits must come out the same, to the last bit.
TEST(NumberAtStart, LongRunsOfDigitsReadAsDigitByDigit) {
    // The reference result. Past 2^53 a step may round, so converting the run in one go could end
    // on another last bit; 9007199254740993 comes out as 9007199254740992 here.
    auto digitByDigit = [](const std::string& digits) {
        double value = 0;
        for (char c : digits) {
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // The lengths straddle the limits of exact arithmetic: 15 digits fit a double,
    // 9007199254740993 is 2^53 + 1, and 18446744073709551616 is 2^64, one more than an unsigned
    // 64-bit integer holds.
    for (const std::string digits :
         {"999999999999999", "1000000000000000", "9007199254740993", "123456789012345678",
          "98765432109876543210987", "18446744073709551616"}) {
        EXPECT_EQ(NumberAtStart(" " + digits + " "), digitByDigit(digits)) << digits;
        EXPECT_EQ(NumberAtStart("-" + digits), -digitByDigit(digits)) << digits;
    }
    // Minus zero compares equal to zero, so the sign has to be asked for separately.
    EXPECT_TRUE(std::signbit(NumberAtStart("-0")));
}

// Amount fields of every length, as records hold them: the run of digits ends at the first
// byte that is not one, a byte with its top bit set included.
TEST(NumberAtStart, AmountFieldsOfEveryLength) {
    struct Case {
        std::string field;
        double value;
    };
    // The bytes 0xB0 and 0xB9 are the digits 0 and 9 with the top bit set, and the slash comes
    // just before 0 in ASCII, so a loose digit test would read on. Two literals are split because
    // the digits after the escape would otherwise become part of it. The zero byte needs the
    // explicit length of 12, or the string would end after the 5.
    const Case cases[] = {{"            ", 0},
                          {"7           ", 7},
                          {"-1234567    ", -1234567},
                          {"12345678    ", 12345678},
                          {"-123456789  ", -123456789},
                          {"123456789012", 123456789012},
                          {"+42X12345678", 42},
                          {"4\xB0"
                           "2345678 ",
                           4},
                          {"9\xB9       ", 9},
                          {"  -00000050 ", -50},
                          {std::string("5\0"
                                       "7654321   ",
                                       12),
                           5},
                          {"98765432/   ", 98765432}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberAtStart(c.field), c.value) << "'" << c.field << "'";
    }
}

// Number items may have blanks on both sides. A name loses its leading blanks but runs up to the
// comma, which is why "Sales  " keeps its two trailing ones.
TEST(ParseChart, ReadsTheWrittenLayout) {
    ChartOfAccounts chart = ParseChart(
        " 1000 , 1 , 0 ,Cash in Bank, 123456 \r\n 2000 , 5 , 10 ,Sales  ,-123456 \r\n", "T.GL2");
    ASSERT_EQ(chart.AccountCount(), 2);
    EXPECT_EQ(chart.Slot(1), (Account{1000, 1, 0, "Cash in Bank", 123456}));
    EXPECT_EQ(chart.Slot(2), (Account{2000, 5, 10, "Sales  ", -123456}));
}

TEST(ParseChart, ReadingRules) {
    struct Case {
        const char* name;
        std::string bytes;
        Account expected;
    };
    // Line ends and commas are interchangeable between items, so one account may cover four lines.
    // An empty item or a bare sign has no digits and counts as 0. The extremes sit right on the
    // limits: 2^53 for the size of a balance, 9999, 99 and 15 for number, position and type, and
    // 24 bytes for the name.
    const Case cases[] = {
        {"leading blanks of a name are lost",
         "1,2,3,   Petty Cash,5\r\n",
         {1, 2, 3, "Petty Cash", 5}},
        {"a line end stands for a comma", "1\r\n2,3\r\nName\r\n5\r\n", {1, 2, 3, "Name", 5}},
        {"lines without CR", " 1 , 2 , 3 ,Name, 5 \n", {1, 2, 3, "Name", 5}},
        {"an empty item is 0", "1,,3,Name,\r\n", {1, 0, 3, "Name", 0}},
        {"a sign without digits is 0", "1,-,+,Name,-\r\n", {1, 0, 0, "Name", 0}},
        {"signs and leading zeros", "+0100,+07,0,Name,+0042\r\n", {100, 7, 0, "Name", 42}},
        {"the largest balances held exactly",
         "1,0,0,A,-9007199254740992\r\n",
         {1, 0, 0, "A", -9007199254740992.0}},
        {"bytes above 127 are kept", "1,0,0,Caf\x82 \xCD,0\r\n", {1, 0, 0, "Caf\x82 \xCD", 0}},
        {"an end-of-file byte ends the data", "1,0,0,A,0\r\n\x1A", {1, 0, 0, "A", 0}},
        {"the extremes of the rules",
         "9999,99,15,123456789012345678901234,0\r\n",
         {9999, 99, 15, "123456789012345678901234", 0}},
        {"the low extremes", "1,0,0,,0\r\n", {1, 0, 0, "", 0}},
        {"a quote inside a name", "1,0,0,The \"Best\",0\r\n", {1, 0, 0, "The \"Best\"", 0}},
    };
    for (const Case& c : cases) {
        ChartOfAccounts chart = ParseChart(c.bytes, "T.GL2");
        // Stops the test on a wrong count, since Slot(1) of an empty chart would index past the
        // vector.
        ASSERT_EQ(chart.AccountCount(), 1) << c.name;
        EXPECT_EQ(chart.Slot(1), c.expected) << c.name;
    }
}

// The reader starts at its end, so ParseChart's loop is not entered and no item is asked for.
TEST(ParseChart, EmptyFileIsAnEmptyChart) {
    EXPECT_EQ(ParseChart("", "T.GL2").AccountCount(), 0);
}

TEST(ParseChart, TwoHundredAccountsAreReadAndMoreAreRefused) {
    std::string bytes;
    for (int n = 1; n <= 200; ++n) {
        bytes += " " + std::to_string(n) + " , 1 , 0 ,A, 0 \r\n";
    }
    // The extra line feed is skipped before the limit is looked at, and the end found there leaves
    // the loop, so 200 accounts followed by a blank line remain valid.
    ChartOfAccounts chart = ParseChart(bytes + "\n", "T.GL2");
    EXPECT_EQ(chart.AccountCount(), 200);
    EXPECT_EQ(chart.Slot(200).AccountNumber, 200);
    // The extra account also brings number 1 out of order, yet the limit is what gets reported:
    // the limit is checked before an account is read, the order after the last one.
    try {
        ParseChart(bytes + " 1 , 1 , 0 ,Not loaded, 0 \r\n", "T.GL2");
        ADD_FAILURE() << "a 201st account was read";
    } catch (const LedgerError& e) {
        EXPECT_EQ(e.number(), error::kIndexOutOfRange);
        EXPECT_EQ(std::string(e.what()),
                  "T.GL2: line 201: more than 200 accounts; the 201st begins on this line");
    }
}

TEST(ParseChart, DamagedChartsNameTheLineAndTheFault) {
    struct Case {
        std::string bytes;
        // In this table 5 is kIllegalArgument, 6 is kOverflow and 62 is kReadPastEnd.
        int number;
        std::string message;
    };
    const std::string two = "100,0,0,A,0\r\n200,0,0,B,0\r\n";
    const Case cases[] = {
        {"1,0,0,A,0\r\n40000,0,0,B,0\r\n", 6,
         "ACME.GL2: line 2: the account number 40000 is out of range"},
        // Every item keeps the rules of the README.
        {"0,0,0,A,0\r\n", 5, "ACME.GL2: line 1: the account number 0 is out of range (1 to 9999)"},
        {",0,0,A,0\r\n", 5, "ACME.GL2: line 1: the account number 0 is out of range (1 to 9999)"},
        {"-5,0,0,A,0\r\n", 5,
         "ACME.GL2: line 1: the account number -5 is out of range (1 to 9999)"},
        {"1,0,0,A,0\r\n10000,0,0,B,0\r\n", 5,
         "ACME.GL2: line 2: the account number 10000 is out of range (1 to 9999)"},
        {"32767,0,0,A,0\r\n", 5,
         "ACME.GL2: line 1: the account number 32767 is out of range (1 to 9999)"},
        {"1,-3,0,A,0\r\n", 5, "ACME.GL2: line 1: the position code -3 is out of range (0 to 99)"},
        {"1,500,0,A,0\r\n", 5, "ACME.GL2: line 1: the position code 500 is out of range (0 to 99)"},
        {"1,0,99,A,0\r\n", 5,
         "ACME.GL2: line 1: the account type 99 is not one of 0 to 5 and 10 to 15"},
        {"1,0,6,A,0\r\n", 5,
         "ACME.GL2: line 1: the account type 6 is not one of 0 to 5 and 10 to 15"},
        {"1,0,-1,A,0\r\n", 5,
         "ACME.GL2: line 1: the account type -1 is not one of 0 to 5 and 10 to 15"},
        {"1,0,16,A,0\r\n", 5,
         "ACME.GL2: line 1: the account type 16 is not one of 0 to 5 and 10 to 15"},
        {"1,0,0,1234567890123456789012345,0\r\n", 5,
         "ACME.GL2: line 1: the account name is longer than 24 characters"},
        {"1,0,0," + std::string(300, 'N') + ",7\r\n", 5,
         "ACME.GL2: line 1: the account name is longer than 24 characters"},
        {"1,0,0,\"Quoted\",0\r\n", 5,
         "ACME.GL2: line 1: the account name begins with a double quote"},
        {std::string("1,0,0,A\0B,0\r\n", 12), 5,
         "ACME.GL2: line 1: the account name holds the control character 0"},
        {"1,0,0,A\tB,0\r\n", 5, "ACME.GL2: line 1: the account name holds the control character 9"},
        {"1,0,0,A\x7F,0\r\n", 5,
         "ACME.GL2: line 1: the account name holds the control character 127"},
        {"1,0,0,A\nB,0\r\n", 5,
         "ACME.GL2: line 1: the account name holds the control character 10"},
        // Balances within 2^53 cents, read without overflow however many digits they have.
        {"1,0,0,A,92235670583920190845\r\n", 6,
         "ACME.GL2: line 1: the balance 92235670583920190845 is out of range"},
        {"1,0,0,A,-99999999999999999999999999999999\r\n", 6,
         "ACME.GL2: line 1: the balance -99999999999999999999999999999999 is out of range"},
        {"1,0,-40000,A,0\r\n", 6, "ACME.GL2: line 1: the account type -40000 is out of range"},
        {"1,99999999999999999999999,0,A,0\r\n", 6,
         "ACME.GL2: line 1: the position code 99999999999999999999999 is out of range"},
        {"1,0,0,A,9007199254740993\r\n", 6,
         "ACME.GL2: line 1: the balance 9007199254740993 is out of range"},
        {"1,0,0,A,-9007199254740993\r\n", 6,
         "ACME.GL2: line 1: the balance -9007199254740993 is out of range"},
        {"1,0,0,A,0\r\n2,0,0\r\n", 62,
         "ACME.GL2: line 2: the file ends in the middle of the account"},
        {"1,0,0,A,0\r\n\r\n", 62, "ACME.GL2: line 2: the file ends in the middle of the account"},
        // Number items are decimal whole numbers, nothing else.
        {two + "300,0,0,C,10.00\r\n", 5,
         "ACME.GL2: line 3: the balance \"10.00\" is not a whole number"},
        {"1,0,0,A,1e308\r\n", 5, "ACME.GL2: line 1: the balance \"1e308\" is not a whole number"},
        {"1,0,0,A,inf\r\n", 5, "ACME.GL2: line 1: the balance \"inf\" is not a whole number"},
        {"1,0,0,A,-nan\r\n", 5, "ACME.GL2: line 1: the balance \"-nan\" is not a whole number"},
        {"0x10,0,0,A,0\r\n", 5,
         "ACME.GL2: line 1: the account number \"0x10\" is not a whole number"},
        {"1,2.5,0,A,0\r\n", 5, "ACME.GL2: line 1: the position code \"2.5\" is not a whole number"},
        {"1,0,x,A,0\r\n", 5, "ACME.GL2: line 1: the account type \"x\" is not a whole number"},
        {"1,0,0,A,--5\r\n", 5, "ACME.GL2: line 1: the balance \"--5\" is not a whole number"},
        // The lookup and the reports rely on ascending account numbers, each once.
        {"200,0,0,B,0\r\n100,0,0,A,0\r\n", 5,
         "ACME.GL2: line 2: account 100 comes after account 200"},
        {two + "100,0,0,C,0\r\n", 5, "ACME.GL2: line 3: account 100 comes after account 200"},
        {two + "200,0,0,C,0\r\n", 5, "ACME.GL2: line 3: account 200 is already on line 2"},
        // Lines are counted however they end, blank ones included.
        {"100,0,0,A,0\n\n200,0,0,B,0\r150,0,0,C,0\r\n", 5,
         "ACME.GL2: line 4: account 150 comes after account 200"},
        {"100\r\n0,0,A,0\r\n200\r\n0,0,B,x\r\n", 5,
         "ACME.GL2: line 4: the balance \"x\" is not a whole number"},
    };
    for (const Case& c : cases) {
        try {
            ParseChart(c.bytes, "ACME.GL2");
            // Reached when the parser accepts a damaged chart; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.number(), c.number) << c.message;
            EXPECT_EQ(e.step(), step::kReadChartFile) << c.message;
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A name is written bare, trailing blank included, while a number brings its own blank or minus in
// front and a blank behind.
TEST(FormatChart, WritesTheLayoutByteForByte) {
    ChartOfAccounts chart;
    chart.accounts = {{1000, 1, 0, "Cash in Bank", 123456}, {1010, 0, 10, "Sales ", -123456}};
    EXPECT_EQ(FormatChart(chart),
              " 1000 , 1 , 0 ,Cash in Bank, 123456 \r\n 1010 , 0 , 10 ,Sales ,-123456 \r\n");
    EXPECT_EQ(FormatChart(ChartOfAccounts{}), "");
}

TEST(FormatChart, WhatItWritesReadsBackTheSame) {
    ChartOfAccounts chart;
    // The accounts carry the lowest and highest account number, a byte above 127, trailing blanks,
    // an empty name and a negative balance. A name with leading blanks would not come back the
    // same, since the reader drops them.
    chart.accounts = {{1, 99, 15, "Odd \xB3 name  ", 0}, {9999, 0, 0, "", -1}};
    std::string bytes = FormatChart(chart);
    ChartOfAccounts again = ParseChart(bytes, "T.GL2");
    EXPECT_EQ(again.accounts, chart.accounts);
    EXPECT_EQ(FormatChart(again), bytes);
}

TEST(FindAccount, BinarySearchOverTheSortedChart) {
    ChartOfAccounts chart;
    EXPECT_EQ(FindAccount(chart, 1000), 0);
    // Pushed straight into the vector, so the ascending order that the search needs is up to this
    // list.
    for (int n : {100, 200, 300, 1000, 9999}) {
        chart.accounts.push_back({static_cast<int16_t>(n), 1, 0, "A", 0});
    }
    EXPECT_EQ(FindAccount(chart, 100), 1);
    EXPECT_EQ(FindAccount(chart, 300), 3);
    EXPECT_EQ(FindAccount(chart, 9999), 5);
    EXPECT_EQ(FindAccount(chart, 0), 0);
    // Between two accounts: slots 3, 1 and 2 are probed, holding 300, 100 and 200, after which the
    // bounds are 1 and 2 with nothing left between.
    EXPECT_EQ(FindAccount(chart, 150), 0);
    // Above the last account the lower bound climbs over slots 3, 4 and 5 until it is next to the
    // upper bound 6.
    EXPECT_EQ(FindAccount(chart, 10000), 0);
}

}  // namespace
}  // namespace ledger
