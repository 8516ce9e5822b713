/*
 * Checks that JournaledStore keeps each value's first earlier state as writes and deletes pass
 * through it into a MemoryStore. Rollback restores those states and returns whether every restore
 * went through. The MemoryStore fields writesLeft and failWritesTo make later writes fail, which
 * stands in for a refusing store.
 */
#include "store_journal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvik {
namespace {

using Values = decltype(MemoryStore::values);

TEST(JournaledStoreTest, RollbackSaysWhetherEveryValueWentBack) {
  struct Case {
    const char* name;
    std::optional<int> restoresLeft;
    std::optional<std::string> refused;
    bool complete;
  };
  const Case cases[] = {
      {"every value goes back", std::nullopt, std::nullopt, true},
      {"the first restore is refused", 0, std::nullopt, false},
      {"the last restore is refused", 3, std::nullopt, false},
      {"a value the journal made cannot be deleted again", std::nullopt, "fresh", false},
      {"a changed text cannot be written back", std::nullopt, "text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore key;
    key.values = {{"text", std::string("old")}, {"number", 5}, {"gone", std::string("x")}};
    const Values before = key.values;
    JournaledStore journal(key);
    journal.WriteText("text", "new");
    journal.WriteInteger("number", 6);
    journal.WriteText("fresh", "n");
    journal.DeleteValue("gone");
    journal.WriteText("text", "newer");  // the first old content is the one kept

    // Failures are armed only after the journaled changes, so only the restores can be refused.
    // Four names are journaled: text, number, fresh and gone. A writesLeft of 0 refuses the first
    // restore, and 3 refuses the fourth.
    key.writesLeft = c.restoresLeft;
    key.failWritesTo = c.refused;
    EXPECT_EQ(journal.Rollback(), c.complete);

    // What could go back did, whatever else was refused.
    Values expected = before;
    // Restoring "fresh" means deleting it, so a refused delete leaves the value the journal wrote.
    if (c.refused == "fresh") expected["fresh"] = std::string("n");
    if (c.refused == "text") expected["text"] = std::string("newer");
    // Contents are compared only when no count is set, because which values a count lets back
    // depends on rollback order.
    if (!c.restoresLeft) EXPECT_EQ(key.values, expected);
  }
}

}  // namespace
}  // namespace zorvik
