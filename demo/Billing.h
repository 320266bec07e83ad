#pragma once

// Billing: the issuing companies, the services catalogue with its prices per insurer, and
// invoices with their lines and the client's fiscal data.

#include "DemoPlan.h"
#include "SqlWriter.h"

namespace demo {

void writeCompanies(SqlOutput& AOut);
void writeServices(SqlOutput& AOut);
// Invoices, their lines and their fiscal rows, three tables in one pass.
void writeInvoices(SqlOutput& AOut, const DemoPlan& APlan);

// Spanish company tax number (CIF): a letter, seven digits and the control digit.
std::string companyTaxNumber(char ALetter, int ASevenDigits);

} // namespace demo
