#pragma once
// A client's number and name as a long list shows them, made once per client
// for one fill: a list of every invoice or payment names most clients many
// times over, and a shared text is neither made nor freed again.
#include <cstdint>
#include <unordered_map>
#include <QString>
#include "vb/Variant.h"

class ClientTexts {
public:
    struct Texts {
        QString number, name;
    };
    // The texts of the client whose number field reads number; name() makes
    // the name, asked only the first time that client comes up.
    template <class Name>
    const Texts& of(const vb::Variant& number, Name&& name) {
        if (number.type() != vb::VarType::Long) {
            single_ = {number.str(), name()};
            return single_;
        }
        const auto [known, added] = known_.try_emplace(number.longValue());
        if (added) known->second = {number.str(), name()};
        return known->second;
    }

private:
    std::unordered_map<int32_t, Texts> known_;
    Texts single_;
};
