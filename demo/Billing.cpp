/*
 * Generates the billing tables: the issuing companies, the service catalogue with each insurer's
 * price, and for every planned invoice its header, lines and fiscal data. makeInvoice rebuilds an
 * invoice from its own random stream keyed by its ID, so writeInvoices calls it once per table and
 * gets the same invoice each time. Prices are whole cents throughout, lines of the rectifying
 * series are negative, and a few fixed invoice IDs get odd data.
 */
#include "Billing.h"

#include "Patients.h"
#include "Practitioners.h"

#include <vector>

namespace demo {

namespace {

struct Service {
    std::string_view Code;
    std::string_view Name;
    int PriceCents;   // what a private patient pays
    int Practitioner; // who gives it; 0: any of the general practitioners
};

constexpr Service Services[] = {{"CON01", "Consulta de Medicina General", 4000, 0},
                                {"CON02", "Consulta de especialista", 6500, 4},
                                {"REV01", "Revisión", 3000, 0},
                                {"PED01", "Consulta de Pediatría", 4500, 2},
                                {"ECG01", "Electrocardiograma", 3500, 4},
                                {"ECO01", "Ecografía abdominal", 8000, 0},
                                {"ANA01", "Extracción y analítica general", 4500, 0},
                                {"CUR01", "Cura simple", 2000, 8},
                                {"INF01", "Infiltración articular", 6000, 6},
                                {"CRI01", "Crioterapia de lesiones cutáneas", 5000, 5},
                                {"CER01", "Certificado médico oficial", 3000, 0},
                                {"DER01", "Dermatoscopia digital", 5500, 5},
                                {"GIN01", "Revisión ginecológica con citología", 9000, 7},
                                {"HOL01", "Holter de tensión arterial 24 h", 9500, 4}};

// Drawn for a line whose service names no practitioner.
constexpr int GeneralPractitioners[] = {1, 3, 9};

// Services the insurers do not cover have no insurer price: the catalogue then shows them
// once, with empty insurer columns.
constexpr int UncoveredServices = 2;

// Invented insurers, and the share of the private price each pays, in per cent.
struct Insurer {
    std::string_view Name;
    int PricePercent;
};

// The first insurer pays the full price and is the one used for 70 % of invoices.
constexpr Insurer Insurers[] = {{"PARTICULAR", 100},
                                {"ALBORÁN SALUD", 55},
                                {"MUTUA VINALOPÓ", 60},
                                {"PREVISIÓN CABO HUERTAS", 50}};

constexpr std::string_view Companies[] = {"CLÍNICA DEMO DEL VINALOPÓ, S.L.",
                                          "SERVICIOS MÉDICOS ASPE DEMO, S.L.P.",
                                          "NAVARRO PASTOR, CARMEN (EJERCICIO PROFESIONAL)"};
// Indexed by company ID less one; the rectifying series R belongs to no company.
constexpr std::string_view SeriesOfCompany[] = {"A", "S", "P"};
// The one issuer who is a person, and so has income tax withheld by business clients.
constexpr int ProfessionalCompany = 3;

struct ClientCompany {
    std::string_view Name;
    char TaxLetter; // A for a public limited company, B for a limited one
};

constexpr ClientCompany ClientCompanies[] = {{"CALZADOS DEL MEDIO VINALOPÓ, S.L.", 'B'},
                                             {"TRANSPORTES LA ALCORAYA, S.A.", 'A'},
                                             {"MÁRMOLES SIERRA DE LA CRUZ, S.L.", 'B'},
                                             {"CONSTRUCCIONES ASPE DEMO, S.L.", 'B'},
                                             {"ALBORÁN SALUD, S.A. DE SEGUROS", 'A'}};

// Odd rows an old billing history has and the tab must cope with.
constexpr int InvoiceWithoutLines = 4;
// Invoice 4 gets no lines, 6 no company, and every line of 5 the deleted practitioner's ID.
constexpr int InvoiceWithoutCompany = 6;
constexpr int InvoiceWithDeletedPractitioner = 5;

struct InvoiceLine {
    const Service* Item = nullptr;
    int Quantity = 1;
    // Per unit, and negative on a rectifying invoice.
    std::int64_t PriceCents = 0;
    int Medico = 0;
};

struct DemoInvoice {
    int Id = 0;
    int Empresa = 0; // 0: no company recorded
    std::string_view Serie;
    int SerieIndex = 0; // numbering counter: A, S, P, R
    int Day = 0;
    std::vector<InvoiceLine> Lines;
    // False for about 8 % of invoices, which then get no gm_datosfactura row.
    bool HasFiscal = true;
    std::string FiscalName, Nif;
    bool BusinessClient = false;
    std::int64_t Base = 0, Withholding = 0;
};

void chooseClient(DemoInvoice& AInvoice, DemoRandom& ARandom, const DemoPlan& APlan) {
    // Drawn first, and a client is chosen anyway, so a missing fiscal record does not change the
    // draws that follow.
    AInvoice.HasFiscal = !ARandom.percent(8);
    if (APlan.Counts.Patients > 0 && ARandom.percent(80)) {
        const DemoPatient patient = makePatient(APlan, pickPatient(ARandom, APlan));
        AInvoice.FiscalName = patient.Nombre + " " + patient.Apellidos;
        AInvoice.Nif = patient.Dni;
        return;
    }
    const int index = ARandom.between(0, int(std::size(ClientCompanies)) - 1);
    AInvoice.FiscalName = ClientCompanies[index].Name;
    // The seven digits differ per company index; companyTaxNumber appends the control digit.
    AInvoice.Nif = companyTaxNumber(ClientCompanies[index].TaxLetter, 3000000 + index * 104729);
    AInvoice.BusinessClient = true;
}

void chooseLines(DemoInvoice& AInvoice, DemoRandom& ARandom) {
    // 70 % private; otherwise any of the four insurers, the private one included.
    const Insurer& insurer = ARandom.percent(70) ? Insurers[0] : ARandom.pick<Insurer>(Insurers);
    const int count = AInvoice.Id == InvoiceWithoutLines ? 0 : ARandom.between(1, 5);
    const int sign = AInvoice.Serie == "R" ? -1 : 1;
    for (int i = 0; i < count; ++i) {
        InvoiceLine line;
        const int serviceIndex = ARandom.between(0, int(std::size(Services)) - 1);
        line.Item = &Services[serviceIndex];
        const bool covered = serviceIndex < int(std::size(Services)) - UncoveredServices;
        // Covered services take the insurer's share with integer division, e.g. 6500 cents at 55 %
        // gives 3575; uncovered ones keep the full price.
        line.PriceCents = sign * (covered ? line.Item->PriceCents * insurer.PricePercent / 100
                                          : line.Item->PriceCents);
        line.Quantity = ARandom.percent(90) ? 1 : 2;
        // A service with its own practitioner keeps it; the rest go to one of the general
        // practitioners.
        line.Medico = line.Item->Practitioner != 0 ? line.Item->Practitioner
                                                   : ARandom.pick<int>(GeneralPractitioners);
        if (AInvoice.Id == InvoiceWithDeletedPractitioner)
            line.Medico = DeletedPractitionerId;
        AInvoice.Base += line.PriceCents * line.Quantity;
        AInvoice.Lines.push_back(line);
    }
}

DemoInvoice makeInvoice(const DemoPlan& APlan, int AId) {
    DemoRandom random = DemoRandom::forRecord(APlan.Seed, Stream::Billing, AId);
    DemoInvoice invoice;
    invoice.Id = AId;
    // Company 1 for 70 % of invoices, otherwise 2 or 3; invoice 6 is written without a company,
    // yet its series still follows the drawn one.
    const int drawn = random.percent(70) ? 1 : random.between(2, 3);
    invoice.Empresa = AId == InvoiceWithoutCompany ? 0 : drawn;
    // About one invoice in a hundred is rectifying: series R, numbered on its own fourth counter.
    const bool rectifying = random.percent(1);
    invoice.Serie = rectifying ? "R" : SeriesOfCompany[drawn - 1];
    invoice.SerieIndex = rectifying ? 3 : drawn - 1;
    invoice.Day =
        spreadStamp(APlan.HistoryFirstDay, APlan.HistoryDays, AId - 1, APlan.Counts.Invoices).day;
    chooseClient(invoice, random, APlan);
    chooseLines(invoice, random);
    // A professional invoicing a business has 15 % income tax withheld; medical services
    // carry no VAT, so the total is the base less the withholding.
    if (invoice.BusinessClient && invoice.Empresa == ProfessionalCompany)
        invoice.Withholding = invoice.Base * 15 / 100;
    // The total written later is Base less Withholding, e.g. a withheld base of 10000 cents gives
    // 1500 and 8500; invoice 6 has no company and is never withheld.
    return invoice;
}

} // namespace

std::string companyTaxNumber(char ALetter, int ASevenDigits) {
    // Only the last seven digits are kept, padded with leading zeros.
    std::string digits = std::to_string(ASevenDigits % 10000000);
    digits.insert(0, 7 - digits.size(), '0');
    // Digits in odd places are doubled and their digits added; the control digit tops the
    // sum up to a multiple of ten.
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int digit = digits[i] - '0';
        sum += i % 2 == 0 ? (digit * 2) / 10 + (digit * 2) % 10 : digit;
    }
    // E.g. letter B with 3000000: the leading 3 doubles to 6, the zeros add nothing, and (10 − 6)
    // % 10 gives the control digit 4, so "B30000004"; a sum that is a multiple of ten gives 0.
    return std::string(1, ALetter) + digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

void writeCompanies(SqlOutput& AOut) {
    InsertBatch rows(AOut, "gm_empresas", "ID, NOMBRE");
    // IDs 1 to 3 in array order, the values DemoInvoice::Empresa refers to.
    for (std::size_t i = 0; i < std::size(Companies); ++i)
        rows.row().integer(std::int64_t(i) + 1).text(Companies[i]);
}

void writeServices(SqlOutput& AOut) {
    {
        // This batch ends with its block, before the tariff batch is created.
        InsertBatch rows(AOut, "gm_servicios", "CODIGO, NOMBRE");
        for (const Service& service : Services)
            rows.row().text(service.Code).text(service.Name);
    }
    InsertBatch rows(AOut, "gm_tarifas_cia", "CODIGO, CIA, PRECIO");
    // The last UncoveredServices entries get no tariff rows; each price uses the same integer
    // share as the invoice lines, so tariff and line prices match.
    for (std::size_t s = 0; s + UncoveredServices < std::size(Services); ++s)
        for (const Insurer& insurer : Insurers)
            rows.row()
                .text(Services[s].Code)
                .text(insurer.Name)
                .cents(Services[s].PriceCents * insurer.PricePercent / 100);
}

void writeInvoices(SqlOutput& AOut, const DemoPlan& APlan) {
    const int count = APlan.Counts.Invoices;
    {
        InsertBatch rows(AOut, "gm_fracab",
                         "ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE");
        // One counter per series in SerieIndex order, so each series is numbered 1, 2, 3 and so on
        // in ID order.
        int numbers[4] = {0, 0, 0, 0};
        for (int id = 1; id <= count; ++id) {
            const DemoInvoice invoice = makeInvoice(APlan, id);
            rows.row().integer(id);
            // Invoice 6 gets NULL for its company.
            invoice.Empresa > 0 ? rows.integer(invoice.Empresa) : rows.null();
            rows.text(invoice.Serie).integer(++numbers[invoice.SerieIndex]).date(invoice.Day);
            rows.cents(invoice.Base)
                .cents(invoice.Withholding)
                .cents(invoice.Base - invoice.Withholding);
        }
    }
    {
        InsertBatch rows(AOut, "gm_fralin", "ID, IDFRA, CODSER, OBS, CANT, PVP, IDMEDICO");
        // Line IDs run on across invoices, and invoice 4 adds none; the quantity is passed as
        // hundredths, like the prices.
        int lineId = 0;
        for (int id = 1; id <= count; ++id)
            for (const InvoiceLine& line : makeInvoice(APlan, id).Lines)
                rows.row()
                    .integer(++lineId)
                    .integer(id)
                    .text(line.Item->Code)
                    .text(line.Item->Name)
                    .cents(line.Quantity * 100)
                    .cents(line.PriceCents)
                    .integer(line.Medico);
    }
    InsertBatch rows(AOut, "gm_datosfactura", "IDFRA, NOMBRE, NIF");
    // Invoices drawn without fiscal data are skipped, so IDFRA has gaps in this table.
    for (int id = 1; id <= count; ++id) {
        const DemoInvoice invoice = makeInvoice(APlan, id);
        if (invoice.HasFiscal)
            rows.row().integer(id).text(invoice.FiscalName).text(invoice.Nif);
    }
}

} // namespace demo
