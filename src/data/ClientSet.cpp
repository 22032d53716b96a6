#include "data/ClientSet.h"
#include <algorithm>
#include "data/Client.h"
#include "data/Invoice.h"
#include "vb/Conv.h"

using ado::SqlDate;

ClientSet::ClientSet() : DataAccess("ClientSet") {}

QString ClientSet::InList(const std::vector<int32_t>& clients) {
    QString list = QStringLiteral("(");
    list.reserve(qsizetype(clients.size()) * 6 + 2);
    for (size_t k = 0; k < clients.size(); ++k) {
        if (k > 0) list += QLatin1Char(',');
        list += QString::number(clients[k]);
    }
    return list + QLatin1Char(')');
}

bool ClientSet::ManyOfAll(size_t listed) {
    const ado::RecordsetPtr r = Read(QStringLiteral("select count(*) as N from tb_Client"));
    const double all = r->Eof() ? 0.0 : vb::CDbl(r->Fields("N").Value());
    r->Close();
    return double(listed) * 6 >= all;
}

bool ClientSet::LastPayments(const std::vector<int32_t>& clients, std::unordered_map<int32_t, LastPayment>& out,
                             const vb::Date& AsOf) {
    out.clear();
    if (clients.empty()) return true;
    return Trap("LastPayments", [&] {
        // In parts of the client numbers at once: sorting every payment of
        // a long list is most of the work.
        const ado::RecordsetPtr r =
            ListSplit(QStringLiteral("select CustNum, [date], Amount from tb_Receive where CustNum in ") +
                          InList(clients) + QStringLiteral(" and ") +
                          Client::CountedThrough(AsOf).Sql(QStringLiteral("[date]")) +
                          QStringLiteral(" and CustNum BETWEEN ?1 AND ?2 ORDER BY CustNum, [DATE] DESC, TRANSNUM DESC"),
                      QStringLiteral("select ") + QString::number(*std::min_element(clients.begin(), clients.end())) +
                          QStringLiteral(", ") + QString::number(*std::max_element(clients.begin(), clients.end())));
        const ado::Field num = r->Fields("CustNum"), date = r->Fields("date"), amount = r->Fields("Amount");
        // The first row of each client is its newest.
        for (r->MoveFirst(); !r->Eof(); r->MoveNext())
            out.try_emplace(vb::CLng(num.Value()), LastPayment{date.Value(), amount.Value()});
    });
}

bool ClientSet::OldestInvoiceDates(const std::vector<int32_t>& clients, std::unordered_map<int32_t, vb::Variant>& out) {
    out.clear();
    if (clients.empty()) return true;
    return Trap("OldestInvoiceDates", [&] {
        const ado::RecordsetPtr r = List(QStringLiteral("select CustNum, [date] from tb_Invoice where CustNum in ") +
                                         InList(clients) + QStringLiteral(" and [date] > ") + SqlDate(vb::Date()) +
                                         QStringLiteral(" order by CustNum, [date]"));
        const ado::Field num = r->Fields("CustNum"), date = r->Fields("date");
        for (r->MoveFirst(); !r->Eof(); r->MoveNext()) {
            const vb::Variant d = date.Value();
            if (vb::IsDate(d)) out.try_emplace(vb::CLng(num.Value()), d);
        }
    });
}

bool ClientSet::Statements(const std::vector<int32_t>& clients, const vb::Date& since, Invoice& invoice,
                           std::unordered_map<int32_t, Statement>& out) {
    out.clear();
    if (clients.empty()) return true;
    return Trap("Statements", [&] {
        const QString in = InList(clients);
        // The rows of the days after the opening balance's, up to today: a
        // row dated later counts in no balance yet, so it is not listed either.
        const ado::DayRange listed = ado::DayRange::AfterThrough(since, vb::Today());
        const ado::DayRange counted = Client::CountedThrough(since);
        {
            const ado::RecordsetPtr r = List(QStringLiteral("select * from tb_Client where CustNum in ") + in);
            const Client::RowColumns columns(*r);
            for (r->MoveFirst(); !r->Eof(); r->MoveNext())
                out[vb::CLng(columns.custNum.Value())].client = Client::ValuesOf(columns);
        }
        // Only a listed client's own row has a statement's rows and balance.
        auto present = [&out](int32_t cust) -> Statement* {
            const auto s = out.find(cust);
            return s == out.end() ? nullptr : &s->second;
        };
        std::unordered_map<int32_t, vb::Currency> invoiced;
        {
            // Every dated invoice, for the opening balance and the rows, by
            // number. A large share of the clients: every invoice walked in
            // its number order and tested against the list, with no sort, in
            // parts of the numbers at once; a few: their invoices found
            // through the client index, then sorted.
            const QString where = QStringLiteral("i.CustNum in ") + in + QStringLiteral(" and not isnull(i.[date])");
            const ado::RecordsetPtr r =
                ManyOfAll(clients.size())
                    ? ListSplit(Invoice::LineSumsSql(QStringLiteral("i.InvoiceNum BETWEEN ?1 AND ?2 and +") + where +
                                                         QStringLiteral(" order by i.InvoiceNum"),
                                                     false, &since),
                                KeySpan("tb_Invoice", "InvoiceNum"))
                    : List(Invoice::LineSumsByNumberSql(where, &since));
            const ado::Field num = r->Fields("CustNum"), date = r->Fields("InvoiceDate"),
                             description = r->Fields("description");
            const Invoice::TotalColumns parts(*r);
            for (r->MoveFirst(); !r->Eof(); r->MoveNext()) {
                const int32_t cust = vb::CLng(num.Value());
                Statement* s = present(cust);
                if (!s) continue;
                const vb::Variant d = date.Value();
                const vb::Currency total = invoice.TotalOfRow(parts);
                if (Client::Counts(vb::CDate(d), counted)) invoiced[cust] += total;
                if (listed.Contains(vb::CDate(d))) s->charges.push_back({d, description.Value(), total});
            }
        }
        // Newest number first, as a client's own invoice list shows them.
        for (auto& [cust, s] : out) std::reverse(s.charges.begin(), s.charges.end());
        std::unordered_map<int32_t, double> paid;
        {
            const ado::RecordsetPtr r = List(Client::PaidAsOfSql(since, QStringLiteral("tb_Client.CustNum in ") + in));
            const ado::Field num = r->Fields("CustNum"), sum = r->Fields("SumOfPay");
            for (r->MoveFirst(); !r->Eof(); r->MoveNext()) paid[vb::CLng(num.Value())] = vb::CDbl(sum.Value());
        }
        {
            // The few days' payments by their date index, each then checked
            // against the list ("+" keeps the client index out of it):
            // cheaper than a look into the client index per listed client.
            const ado::RecordsetPtr r = List(
                QStringLiteral("SELECT tb_Receive.CustNum, tb_Receive.Date, tb_Receive.Amount FROM tb_Client INNER JOIN "
                               "tb_Receive ON tb_Client.CustNum = tb_Receive.CustNum WHERE ") +
                listed.Sql(QStringLiteral("tb_Receive.Date")) + QStringLiteral(" and +tb_Receive.CustNum in ") + in +
                QStringLiteral(" order by tb_Receive.CustNum, tb_Receive.Date, tb_Receive.TransNum;"));
            const ado::Field num = r->Fields("CustNum"), date = r->Fields("Date"), amount = r->Fields("Amount");
            for (r->MoveFirst(); !r->Eof(); r->MoveNext())
                out[vb::CLng(num.Value())].payments.push_back({date.Value(), amount.Value()});
        }
        for (const int32_t cust : clients) {
            const auto i = invoiced.find(cust);
            const auto p = paid.find(cust);
            out[cust].startBal = Client::BalanceFrom(i == invoiced.end() ? vb::Currency() : i->second,
                                                     p == paid.end() ? 0.0 : p->second);
        }
    });
}
