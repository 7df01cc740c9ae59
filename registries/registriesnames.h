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

// The customer list, the birthday list narrows and gives back. Every column
// but the photo: photos are read for the customer shown (CustomerPhoto), so
// a list of thousands of customers does not hold every picture.
inline constexpr QLatin1String CustomersQuery(
    "select ID, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CELULAR, CELULAR2, "
    "IDENTIDADE, CPF, CNPJ, OBS, EMAIL, STATUS, DT_NASC, DATA from CLIENTES");

// Windows.
// The birthday list the main window shows once it is up.
inline constexpr QLatin1String BirthdayListWindow("TfrmListaAniversariante");
// Picks a customer into the current sale of CDSvenda.
inline constexpr QLatin1String CustomerPickerWindow("TfrmClientes");
inline constexpr QLatin1String CustomerRegisterWindow("TfrmCadCliente");
inline constexpr QLatin1String CustomerSearchWindow("TfrmPesquisa");
inline constexpr QLatin1String SupplierRegisterWindow("TfrmFornecedor");
inline constexpr QLatin1String EmployeeRegisterWindow("TfrmFuncionario");
