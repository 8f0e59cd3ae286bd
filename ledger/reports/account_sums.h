#pragma once

#include <vector>

#include "ledger/data/record_view.h"

namespace ledger {

// The period's amounts added up per account in one pass over the records as they lie in the
// file: all that the statements need of them, without the order that only the general ledger
// needs. Whole cents add up exactly in any order. Records of a blank account count for none.
class AccountSums {
  public:
    AccountSums(const RecordView& records, int count);
    double Of(int account) const;

  private:
    // Every number an account field of four characters can hold.
    static constexpr int kLowest = -999;
    static constexpr int kHighest = 9999;
    std::vector<double> sums_;
};

}  // namespace ledger
