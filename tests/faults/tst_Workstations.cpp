// Four workstations writing at once against one schema on one server, each a process with its
// own data module, connecting as an account with a password. Keys come from "maximum plus 1",
// so two workstations often pick the same key: the data module must take the next key and try
// again, so that no user sees the collision, and nothing may be lost, overwritten or audited
// without its row.
#include "WorkstationRun.h"

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::TestSchema;
using namespace workstations;

namespace {

constexpr int Workers = 4;
constexpr int Rounds = 40;

TEST(Workstations, CollidingKeysAreAbsorbedAndEverySaveHasItsRowAndAuditRow) {
    TestSchema db(QStringLiteral("faults_ws"));
    db.exec(FixtureRows(Workers));
    PasswordAccount account(db);
    QList<Plan> plans;
    for (int worker = 1; worker <= Workers; ++worker)
        plans << Plan{db.server(), worker, Rounds, {}};
    WorkstationRun run(plans, db.name(), account);
    run.Finish();

    for (const Report& report : run.Reports())
        EXPECT_TRUE(report.Other.isEmpty() && report.Errors.isEmpty() && report.Done)
            << report.Other.join(u'\n').toStdString();
    EXPECT_FALSE(run.Output().contains(account.Password().toUtf8()))
        << "the password appeared in a workstation's output";

    const Totals totals = Count(run);
    EXPECT_EQ(totals.Shown, 0) << "collisions reached the users";
    EXPECT_EQ(totals.Saved, Workers * Rounds * int(Kinds().size()));
    const QStringList differences = CompareWithServer(db, run, Workers);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla WHERE INSTR(COMENTARIO, "
                                       "'%1') > 0")
                            .arg(account.Password())),
              QStringLiteral("0"))
        << "the password appeared in an audit comment";
    // Without a single collision the workstations never overlapped and the key race was not
    // exercised at all.
    EXPECT_GT(totals.Absorbed, 0);
    std::printf("one server, %d workstations x %d rounds x %lld kinds: %d attempts, %d saved, "
                "%d collisions absorbed by trying again, %d shown to users, %d other errors, "
                "%d rows lost\n",
                Workers, Rounds, static_cast<long long>(Kinds().size()), totals.Attempts,
                totals.Saved, totals.Absorbed, totals.Shown, totals.Errors, LostSaves(db, run));
}

} // namespace
