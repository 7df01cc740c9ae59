#pragma once
// Names of this folder's shared datasets and of the windows other folders open.

#include <QLatin1String>

// Shared datasets.
inline constexpr QLatin1String CustomersDataSet("CDScliente");             // CLIENTES
inline constexpr QLatin1String SuppliersDataSet("CDSforn");                // FORNECEDOR
inline constexpr QLatin1String SupplierCategoriesDataSet("CDScadCatForn"); // CAT_FORN
inline constexpr QLatin1String EmployeesDataSet("CDSfuncionario");         // every FUNC row
inline constexpr QLatin1String ActiveEmployeesDataSet("CDSfunc");          // FUNC with status > 0
inline constexpr QLatin1String DeductionsDataSet("CDSdesc"); // open deductions, :Pidfun
inline constexpr QLatin1String
    EmployeeFunctionsDataSet("CDSopFunc"); // FUNCOES_FUNC + rates, :idfun

// The customer query the birthday list narrows and gives back.
inline constexpr QLatin1String CustomersQuery("select * from CLIENTES");

// Windows.
// The birthday list the main window shows once it is up.
inline constexpr QLatin1String BirthdayListWindow("TfrmListaAniversariante");
// Picks a customer into the current sale of CDSvenda.
inline constexpr QLatin1String CustomerPickerWindow("TfrmClientes");
inline constexpr QLatin1String CustomerRegisterWindow("TfrmCadCliente");
inline constexpr QLatin1String CustomerSearchWindow("TfrmPesquisa");
inline constexpr QLatin1String SupplierRegisterWindow("TfrmFornecedor");
inline constexpr QLatin1String EmployeeRegisterWindow("TfrmFuncionario");
