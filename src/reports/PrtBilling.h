#pragma once
// The billing statements preview: one statement per client chosen in the
// statement selection window (the highlighted client, or every client it
// lists), each on its own page: the balance at the start date, then the
// client's invoices and payments received after it with the balance carried
// forward. It reads the selection window while it loads, so that window must
// still be open. It changes no window's current client.
#include <cstdint>
#include "data/ClientSet.h"
#include "reports/ReportFrame.h"
#include "vb/Date.h"

class cSetup;

class PrtBilling : public reports::CustomerReportFrame {
    Q_OBJECT
public:
    PrtBilling();

    void Form_Load() override;

    // The days box as the statements read it: the number its text begins
    // with, rounded half to even to a 16-bit whole number (raises 6 outside).
    static int16_t DaysBack(const QString& text);

private:
    // What every statement of one run lays out alike, made once for the run.
    struct Common {
        QString company;                 // the letterhead's first line
        QString address;                 // and its address text
        vb::Date since;                  // the starting balance's date
        printer::HeaderParts footer;
    };
    // One statement for client custNum, from its rows read from since.
    // firstPage false: the statement begins on a new page. Raises
    // RecordNotRead, before anything is laid out, when the client's record
    // cannot be read.
    void BuildStatement(const Common& common, int32_t custNum, const ClientSet::Statement& rows, bool firstPage);
};
