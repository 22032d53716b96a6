-- The tables and the ClientBals view of a new Vantrel data file.
-- Columns stand in the order the program's writers insert them.
PRAGMA journal_mode = DELETE;

CREATE TABLE tb_Client (
  CustNum INTEGER PRIMARY KEY,
  Lname TEXT COLLATE NOCASE, Fname TEXT COLLATE NOCASE, Mname TEXT COLLATE NOCASE,
  Address1 TEXT COLLATE NOCASE, Address2 TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE,
  State TEXT COLLATE NOCASE, ZipCode TEXT COLLATE NOCASE, HomePhone TEXT COLLATE NOCASE,
  WorkPhone TEXT COLLATE NOCASE, CelPhone TEXT COLLATE NOCASE, Fax TEXT COLLATE NOCASE,
  Company TEXT COLLATE NOCASE, Email TEXT COLLATE NOCASE, Webpage TEXT COLLATE NOCASE,
  Notes TEXT COLLATE NOCASE,
  BillLname TEXT COLLATE NOCASE, BillFname TEXT COLLATE NOCASE, BillMname TEXT COLLATE NOCASE,
  BillAddress1 TEXT COLLATE NOCASE, BillAddress2 TEXT COLLATE NOCASE, BillCity TEXT COLLATE NOCASE,
  BillState TEXT COLLATE NOCASE, BillZipcode TEXT COLLATE NOCASE, BillHomePhone TEXT COLLATE NOCASE,
  BillWorkPhone TEXT COLLATE NOCASE, BillCelPhone TEXT COLLATE NOCASE, BillFax TEXT COLLATE NOCASE,
  BillEmail TEXT COLLATE NOCASE, BillWebpage TEXT COLLATE NOCASE,
  CardNum1 TEXT COLLATE NOCASE, CardNum2 TEXT COLLATE NOCASE,
  PaymentType1 TEXT COLLATE NOCASE, PaymentType2 TEXT COLLATE NOCASE,
  expdate1 TEXT COLLATE NOCASE, expdate2 TEXT COLLATE NOCASE,
  POnum TEXT COLLATE NOCASE,
  Discount REAL NOT NULL DEFAULT 0,
  ShipLname TEXT COLLATE NOCASE, ShipFname TEXT COLLATE NOCASE, shipMname TEXT COLLATE NOCASE,
  shipAddress1 TEXT COLLATE NOCASE, shipAddress2 TEXT COLLATE NOCASE, ShipCity TEXT COLLATE NOCASE,
  ShipState TEXT COLLATE NOCASE, ShipZipcode TEXT COLLATE NOCASE, ShipHomePhone TEXT COLLATE NOCASE,
  ShipCelPhone TEXT COLLATE NOCASE, ShipWorkphone TEXT COLLATE NOCASE
);

CREATE TABLE tb_Invoice (
  InvoiceNum INTEGER PRIMARY KEY,
  CustNum INTEGER,
  [Date] DATETIME,
  Description TEXT COLLATE NOCASE,
  discount REAL NOT NULL DEFAULT 0,
  tax CURRENCY,
  shippingcharge CURRENCY,
  shippingdate DATETIME,
  shippingtype TEXT COLLATE NOCASE,
  trackingnum TEXT COLLATE NOCASE,
  interest CURRENCY,
  SalesRep TEXT COLLATE NOCASE,
  Terms TEXT COLLATE NOCASE
);
-- Leads with the client; carries the date and the amounts so the balances
-- (view and per client) never touch the rows.
CREATE INDEX ix_Invoice_CustNum ON tb_Invoice(CustNum, [Date], discount, shippingcharge, interest, tax);
CREATE INDEX ix_Invoice_Date ON tb_Invoice([Date]);

CREATE TABLE tb_trans (
  TransNum INTEGER PRIMARY KEY,
  InvoiceNum INTEGER,
  ItemNum INTEGER,
  Qty INTEGER,
  Amount CURRENCY,
  Notes TEXT COLLATE NOCASE,
  Backorder INTEGER,
  Ordered DATETIME
);
-- Amount rides along so line sums are read from the index alone, and the
-- item and quantity so item sales are too; lines are listed by an explicit
-- order, never by this index's.
CREATE INDEX ix_trans_InvoiceNum ON tb_trans(InvoiceNum, Amount, ItemNum, Qty);
CREATE INDEX ix_trans_ItemNum ON tb_trans(ItemNum);

CREATE TABLE tb_Receive (
  TransNum INTEGER PRIMARY KEY,
  CustNum INTEGER,
  Type TEXT COLLATE NOCASE,
  CheckNum TEXT COLLATE NOCASE,
  [Date] DATETIME,
  [Amount] CURRENCY,
  Notes TEXT COLLATE NOCASE
);
CREATE INDEX ix_Receive_CustNum ON tb_Receive(CustNum, [Date], [Amount]);
-- Payments are listed by date, then number: this index walks that order.
CREATE INDEX ix_Receive_Date ON tb_Receive([Date]);

CREATE TABLE tb_Inventory (
  ItemNum INTEGER PRIMARY KEY,
  CatNum INTEGER,
  Description TEXT COLLATE NOCASE,
  charge CURRENCY,
  par INTEGER,
  instock INTEGER,
  warranty TEXT COLLATE NOCASE
);
CREATE INDEX ix_Inventory_CatNum ON tb_Inventory(CatNum);

CREATE TABLE tb_InvCategories (
  CatNum INTEGER PRIMARY KEY,
  Description TEXT COLLATE NOCASE
);

CREATE TABLE tb_Vendor (
  VendorNum INTEGER PRIMARY KEY,
  Company TEXT COLLATE NOCASE,
  Address1 TEXT COLLATE NOCASE, Address2 TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE,
  State TEXT COLLATE NOCASE, ZipCode TEXT COLLATE NOCASE, Phone TEXT COLLATE NOCASE,
  CelPhone TEXT COLLATE NOCASE, Fax TEXT COLLATE NOCASE, Email TEXT COLLATE NOCASE,
  Webpage TEXT COLLATE NOCASE, Notes TEXT COLLATE NOCASE, POnum TEXT COLLATE NOCASE,
  Discount REAL NOT NULL DEFAULT 0
);

CREATE TABLE tb_GL (
  TransNum INTEGER PRIMARY KEY,
  [Date] DATETIME,
  CheckNum TEXT COLLATE NOCASE,
  Vendor TEXT COLLATE NOCASE,
  Payment CURRENCY,
  Cleared BOOLEAN,
  Category TEXT COLLATE NOCASE,
  Deposit CURRENCY,
  Notes TEXT COLLATE NOCASE
);
CREATE INDEX ix_GL_Vendor ON tb_GL(Vendor);
CREATE INDEX ix_GL_Date ON tb_GL([Date], CheckNum);

CREATE TABLE tb_Company (
  Name TEXT COLLATE NOCASE,
  Address1 TEXT COLLATE NOCASE, Address2 TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE,
  State TEXT COLLATE NOCASE, Zipcode TEXT COLLATE NOCASE, phone TEXT COLLATE NOCASE,
  Fax TEXT COLLATE NOCASE, website TEXT COLLATE NOCASE,
  statetaxrate REAL
);

CREATE TABLE tb_PaymentTypes (type TEXT COLLATE NOCASE);
CREATE TABLE tb_ExpenseTypes (type TEXT COLLATE NOCASE);
CREATE TABLE tb_Shipping (service TEXT COLLATE NOCASE, [option] TEXT COLLATE NOCASE, charge CURRENCY);

-- Balance by the rule of the client-balance member as of today (a row
-- counts once its day has come, the whole of today included), to the
-- ten-thousandth: each amount is taken to four places, halves to even, and
-- then to whole cents, halves away from zero (the sign of the amount is the
-- sign of its four places, or they are 0); the discount is the lines in
-- cents times the rate, taken to four places and then to cents, and each
-- invoice's total is the sum of those cents, as the invoice shows it. The
-- balance is rounded to four places as the member rounds it. Only clients
-- who owe at least a cent as shown are listed. Each side is summed once per
-- client in a grouped subquery and joined, rather than asked per client: a
-- correlated form rescans the line sums for every client. Invoices and
-- payments without a client row fall out of the joins.
-- Every level is a step of its own that SQLite runs as a co-routine feeding
-- the next (an OFFSET keeps it from being substituted into the level above):
-- the rounding names its operand several times, and substituted, a line sum
-- would be worked out dozens of times per invoice; stored steps would write
-- every invoice out three times. The invoices are read in number order, so
-- their lines are found walking the line index forwards. The rounding tries
-- the common case, a fraction under a half, first. Dates are compared as
-- stored ("+" drops the column's numeric affinity, which would first try
-- every date text as a number: none is one, so the answer is the same).
CREATE VIEW ClientBals AS
WITH
 Inv AS (
  SELECT i.CustNum AS CustNum, IFNULL(i.discount,0) AS D,
         IFNULL(sum(t.Amount),0) * 10000.0 AS Lv, IFNULL(i.shippingcharge,0) * 10000.0 AS Sv,
         IFNULL(i.interest,0) * 10000.0 AS Iv, IFNULL(i.tax,0) * 10000.0 AS Xv
  FROM tb_Invoice i LEFT JOIN tb_trans t ON t.InvoiceNum = i.InvoiceNum
  WHERE +i.Date > '1981-01-01 00:00:00'
    AND +i.Date < datetime('now','localtime','start of day','+1 day')
  GROUP BY i.InvoiceNum LIMIT -1 OFFSET 0),
 Rounded AS (
  SELECT CustNum, D,
         ((CAST(Lv AS INTEGER) + CASE WHEN abs(Lv - CAST(Lv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Lv - CAST(Lv AS INTEGER)) > 0.5 THEN (CASE WHEN Lv < 0 THEN -1 ELSE 1 END) WHEN abs(Lv - CAST(Lv AS INTEGER)) = 0.5 THEN CAST(Lv AS INTEGER) % 2 ELSE 0 END) + CASE WHEN Lv < 0 THEN -50 ELSE 50 END) / 100 AS Lc,
         ((CAST(Sv AS INTEGER) + CASE WHEN abs(Sv - CAST(Sv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Sv - CAST(Sv AS INTEGER)) > 0.5 THEN (CASE WHEN Sv < 0 THEN -1 ELSE 1 END) WHEN abs(Sv - CAST(Sv AS INTEGER)) = 0.5 THEN CAST(Sv AS INTEGER) % 2 ELSE 0 END) + CASE WHEN Sv < 0 THEN -50 ELSE 50 END) / 100
         + ((CAST(Iv AS INTEGER) + CASE WHEN abs(Iv - CAST(Iv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Iv - CAST(Iv AS INTEGER)) > 0.5 THEN (CASE WHEN Iv < 0 THEN -1 ELSE 1 END) WHEN abs(Iv - CAST(Iv AS INTEGER)) = 0.5 THEN CAST(Iv AS INTEGER) % 2 ELSE 0 END) + CASE WHEN Iv < 0 THEN -50 ELSE 50 END) / 100
         + ((CAST(Xv AS INTEGER) + CASE WHEN abs(Xv - CAST(Xv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Xv - CAST(Xv AS INTEGER)) > 0.5 THEN (CASE WHEN Xv < 0 THEN -1 ELSE 1 END) WHEN abs(Xv - CAST(Xv AS INTEGER)) = 0.5 THEN CAST(Xv AS INTEGER) % 2 ELSE 0 END) + CASE WHEN Xv < 0 THEN -50 ELSE 50 END) / 100 AS Ac
  FROM Inv LIMIT -1 OFFSET 0),
 Discounts AS (
  SELECT CustNum, Lc, Ac, ((Lc / 100.0) * (D / 100.0)) * 10000.0 AS Dv FROM Rounded LIMIT -1 OFFSET 0),
 Sales AS (
  SELECT CustNum, sum(Lc - ((CAST(Dv AS INTEGER) + CASE WHEN abs(Dv - CAST(Dv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Dv - CAST(Dv AS INTEGER)) > 0.5 THEN (CASE WHEN Dv < 0 THEN -1 ELSE 1 END) WHEN abs(Dv - CAST(Dv AS INTEGER)) = 0.5 THEN CAST(Dv AS INTEGER) % 2 ELSE 0 END) + CASE WHEN Dv < 0 THEN -50 ELSE 50 END) / 100 + Ac) * 100 AS Sales
  FROM Discounts GROUP BY CustNum),
 Paid AS (
  SELECT CustNum, sum(Amount) AS Paid FROM tb_Receive
  WHERE +Date < datetime('now','localtime','start of day','+1 day')
  GROUP BY CustNum),
 Owed AS (
  SELECT c.CustNum AS CustNum,
   (IFNULL(c.Lname,'') || ', ' || IFNULL(c.Fname,'')) COLLATE NOCASE AS Fullname,
   (IFNULL(s.Sales,0) / 10000.0 - IFNULL(p.Paid,0)) * 10000.0 AS V
  FROM tb_Client c
  LEFT JOIN Sales s ON s.CustNum = c.CustNum
  LEFT JOIN Paid p ON p.CustNum = c.CustNum LIMIT -1 OFFSET 0),
 Shown AS (
  SELECT CustNum, Fullname,
         (CAST(V AS INTEGER) + CASE WHEN abs(V - CAST(V AS INTEGER)) < 0.5 THEN 0 WHEN abs(V - CAST(V AS INTEGER)) > 0.5 THEN (CASE WHEN V < 0 THEN -1 ELSE 1 END) WHEN abs(V - CAST(V AS INTEGER)) = 0.5 THEN CAST(V AS INTEGER) % 2 ELSE 0 END) AS B
  FROM Owed LIMIT -1 OFFSET 0)
SELECT CustNum, Fullname, B / 10000.0 AS Balance FROM Shown
WHERE B >= 50;
