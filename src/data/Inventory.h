#pragma once
// Inventory items and categories, and the stock movement invoice lines cause.
// Stock is counted only for items whose par level is above 0.
#include <cstdint>
#include <QString>
#include "data/DataAccess.h"
#include "vb/Currency.h"

class Inventory : public DataAccess {
public:
    Inventory();

    // The value QtyInStock returns for an item whose stock is not counted.
    static constexpr int32_t NotTracked = -999999;
    // The value QtyInStock returns when the stock could not be moved (already
    // reported): nothing moved, and the caller stops.
    static constexpr int32_t Failed = INT32_MIN;

    int32_t ItemNum = 0;
    int32_t CatNum = 0;          // a category row's own number (SaveCategory)
    int32_t Par = 0;
    int32_t InStock = 0;
    QString description;
    vb::Currency charge;
    int32_t Category = 1;        // the item's category (column CatNum of tb_Inventory)
    QString Warranty = QStringLiteral("0");

    ado::RecordsetPtr rsInventory(int32_t CatNum);
    ado::RecordsetPtr rsCategories();
    // Whether the data file holds any category (false also when it cannot be read).
    static bool AnyCategory();
    // Every item of every category, as rsInventory gives each category's, in
    // one read: CatNum, CatName, then ItemNum, Description, charge, Par,
    // InStock and Warranty, by category number and item number.
    ado::RecordsetPtr rsInventoryByCategory();
    // 0 allocates the next number; the number is left in the CatNum property.
    bool SaveCategory(int32_t CatNum, const QString& Description);
    // True when a stored row was loaded; otherwise a blank item with a new number.
    bool GetItem(int32_t ItemNum);
    // Refused, with a message, while invoice lines name the item: they would
    // come to name the next item given its number. Given the description the
    // user was asked about, also refused when the number now holds another.
    bool DeleteItem(int32_t ItemNum, const QString* listedAs = nullptr);
    // The item's new stock, written at once; NotTracked when par is not above 0;
    // Failed when nothing could be moved (no such item, a Null stock, overflow).
    int32_t QtyInStock(int32_t ItemNum, int32_t OldQty, int32_t NewQty);
    // The category and every item in it, together; refused, with a message,
    // while invoice lines name any of its items, and, given the description
    // the user was asked about, when the number now holds another category.
    bool DeleteCategory(int32_t CatNum, const QString* listedAs = nullptr);
    // True when InStock is a count the user has just typed (a count of the
    // shelf): a save writes it. Otherwise a save of a stored item keeps the
    // count the file holds, which stock moves keep, and leaves it in InStock.
    bool InStockCounted = false;
    // 0 allocates the next number, written back to the argument and ItemNum.
    bool SaveItemAccess(int32_t& ItemNum);
    bool SaveItemAccess(int32_t&& ItemNum) { int32_t n = ItemNum; return SaveItemAccess(n); }

private:
    // The Description the select reads (empty with no row); refused when it
    // is not the one the user was asked about (kind leads the message).
    QString nameAsListed(const QString& sql, const QString& kind, const QString* listedAs);
    // How many invoice lines name the items the select lists.
    int32_t linesNaming(const QString& items);
    // 0 after an error (already reported).
    int32_t NewItemNum();
    int32_t NewCategoryNum();
};
