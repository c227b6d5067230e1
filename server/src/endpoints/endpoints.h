#pragma once
// One file per endpoint family; each adds its routes to the one router.
#include "http/router.h"

namespace demo {

void addHealthRoutes(Router& router);
void addAuthRoutes(Router& router);
void addEmployeeRoutes(Router& router);
// Creation, edits, status, firing and documents of one employee.
void addEmployeeCardRoutes(Router& router);
// Assignments of people to posts, with their tariffs and tariff history.
void addAssignmentRoutes(Router& router);
// Tariff changes of an assignment and their history.
void addAssignmentTariffRoutes(Router& router);
void addCustomerRoutes(Router& router);
// Organisation directory: legal entities, types, contracts, sites, posts, norms, staffing.
void addOrgRoutes(Router& router);
void addPayrollTemplateRoutes(Router& router);
void addStaffingReportRoutes(Router& router);
// Accountable cash: persons, summary, issues, returns, transfers, claims, files, reconciliation export.
void addAccountableRoutes(Router& router);
void addAccountablePostingRoutes(Router& router);
void addAccountableTransferRoutes(Router& router);
void addAccountableClaimRoutes(Router& router);
void addAccountableExportRoutes(Router& router);
void addMoneyFileRoutes(Router& router);
// A site's monthly timesheet: the grid, cells and month totals, schedules, closing and reopening.
void addTimesheetRoutes(Router& router);
// The official contour: periods from the 15th, rows, writ percents, states, closing with the carry-over,
// reopening, the workbook (the reads add the commands' routes too).
void addOfficialRoutes(Router& router);
void addOfficialCommandRoutes(Router& router);
// Pay sheets: the registry, the grid, a person's sheets, generation, recalculation and the life cycle.
void addPayrollRoutes(Router& router);

inline void addAllRoutes(Router& router) {
    addHealthRoutes(router);
    addAuthRoutes(router);
    addEmployeeRoutes(router);
    addEmployeeCardRoutes(router);
    addAssignmentRoutes(router);
    addAssignmentTariffRoutes(router);
    addCustomerRoutes(router);
    addOrgRoutes(router);
    // Before any pay-sheet routes: "/api/v1/payroll/templates" would otherwise be taken for a sheet's id.
    addPayrollTemplateRoutes(router);
    addStaffingReportRoutes(router);
    addAccountableRoutes(router);
    addAccountablePostingRoutes(router);
    addAccountableTransferRoutes(router);
    addAccountableClaimRoutes(router);
    addAccountableExportRoutes(router);
    addMoneyFileRoutes(router);
    addTimesheetRoutes(router);
    addOfficialRoutes(router);
    addPayrollRoutes(router);
}

} // namespace demo
