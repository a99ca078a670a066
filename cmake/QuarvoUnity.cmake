# Unity builds: each target's sources are compiled in batches of 16 files, one compiler run
# per batch, so the headers, the template code they instantiate and the sanitizer instrumentation
# of that code are compiled once per batch instead of once per file (most of a clean build's
# time). -DQUARVO_UNITY_BUILD=OFF compiles each file on its own.
#
# A source that defines a file-local name (in an anonymous namespace, or a file-scope alias or
# constant) that another source of its target defines differently (or that a header of the
# target declares), or that opens a namespace at file scope (using namespace) whose names
# another source defines, cannot share a batch with it: it is listed below with its target and
# compiled on its own. A new source that clashes so fails to compile in its batch
# ("redefinition of ...", "... is ambiguous"): list it here, or give its name a narrower scope.
option(QUARVO_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${QUARVO_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
if(QUARVO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Inside a batch GCC takes the included sources for headers and warns about every type of
    # a source's anonymous namespace used by another type (coroutine frames included).
    add_compile_options(-Wno-subobject-linkage)
endif()

set(QUARVO_OWN_UNITS
    accounting_tests tests/accounting/HostileFileTest.cpp
    accounting_tests tests/accounting/InvoiceLineTest.cpp
    accounting_tests tests/accounting/InvoiceTest.cpp
    app_data app/data/accounting/customer/QuarvoComptaCustomerDataSet.cpp
    app_data app/data/accounting/customer/QuarvoComptaCustomerSql.cpp
    app_data app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.cpp
    app_data app/data/accounting/invoice/QuarvoComptaAccountingDocumentPaymentSql.cpp
    app_data app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.cpp
    app_data app/data/accounting/invoice/QuarvoComptaInvoiceFormulas.cpp
    app_data app/data/accounting/invoice/QuarvoComptaInvoiceSets.cpp
    app_data app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.cpp
    app_data app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.cpp
    app_data app/data/accounting/link/QuarvoCompta.cpp
    app_data app/data/accounting/worker/AccountingWorkerThread.cpp
    app_data app/data/api/Api.cpp
    app_data app/data/api/ApiResponses.cpp
    app_data app/data/backup/BackupControler.cpp
    app_data app/data/customer/CustomerRelink.cpp
    app_data app/data/paymentrequest/PaymentRequestApiMessage.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailHelper.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailModel.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailSql.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailUtils.cpp
    app_data app/data/search/SearchDataSet.cpp
    app_ui app/screens/customer/edit/CustomerPrefill.cpp
    app_ui app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.cpp
    app_ui app/screens/paymentrequest/list/PaymentRequestListController.cpp
    app_ui app/screens/paymentrequest/list/PaymentRequestListRoads.cpp
    app_ui app/screens/paymentrequest/send/PaymentRequestSend.cpp
    app_ui app/screens/urssaf_login/ShowUrssafLoginEditDialog.cpp
    charts_tests tests/charts/DashboardChartsTest.cpp
    charts_tests tests/charts/DashboardSeriesTest.cpp
    charts_tests tests/charts/ZuChartPieTest.cpp
    charts_tests tests/charts/ZuLegendTest.cpp
    common_package common/core/database/StoreSchema.cpp
    common_package common/core/lists/ReferenceFile.cpp
    common_package common/core/storage/assetUtils.cpp
    common_package common/core/values/DataUtils.cpp
    common_package common/core/values/Strings.cpp
    common_package common/email/EmailValidator.cpp
    common_widgets common/widgets/dialogs/Dialogs.cpp
    common_widgets common/widgets/dialogs/ZuDialogButtons.cpp
    common_widgets common/widgets/dialogs/dialogRecords.cpp
    common_widgets common/widgets/display/ZuText.cpp
    common_widgets common/widgets/display/vellText.cpp
    common_widgets common/widgets/feedback/ZuSnackBar.cpp
    common_widgets common/widgets/input/autocomplete/InputTextAutoComplete.cpp
    common_widgets common/widgets/input/city/InputCityPickerList.cpp
    common_widgets common/widgets/input/date/ZuInputDateDesktopPicker.cpp
    common_widgets common/widgets/input/decoration/vellInputDecoration.cpp
    common_widgets common/widgets/input/field/FieldFrame.cpp
    common_widgets common/widgets/input/suggestions/SuggestionOverlay.cpp
    common_widgets common/widgets/scroll/IndexedScrollView.cpp
    dates_tests tests/dates/DateFieldTest.cpp
    inputs_tests tests/inputs/CityPickerTest.cpp
    inputs_tests tests/inputs/ComboTest.cpp
    inputs_tests tests/inputs/ZuInputTextTest.cpp
    listview_tests tests/listview/MenuPlacementTest.cpp
    screen-tour tools/screen-tour/CustomerStops.cpp
    screen-tour tools/screen-tour/PaymentRequestStops.cpp
    screen-tour tools/screen-tour/SettingsStops.cpp
    screens_tests tests/screens/paymentrequest/DashboardJoinTest.cpp
    screens_tests tests/screens/paymentrequest/RequestEditTest.cpp
    screens_tests tests/screens/paymentrequest/RequestSendTest.cpp
    screens_tests tests/screens/paymentrequest/RequestWiringTest.cpp
    screens_tests tests/screens/search/SearchPeriodTest.cpp
    screens_tests tests/screens/search/SearchResultsTest.cpp
    values_tests tests/values/DateTest.cpp
    values_tests tests/values/IdentifierValidatorsTest.cpp
    widgets_tests tests/widgets/ZuTextTest.cpp)

# Targets compiled file by file: the fuzzer (clang only, never checked in batches here) puts
# sources of app_data that clash together.
set(QUARVO_OWN_UNIT_TARGETS fuzz_api_answers)

# Called once every target exists (end of the top-level CMakeLists.txt).
function(quarvo_unity_exclusions)
    foreach(target ${QUARVO_OWN_UNIT_TARGETS})
        if(TARGET ${target})
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    set(units ${QUARVO_OWN_UNITS})
    while(units)
        list(POP_FRONT units target file)
        if(TARGET ${target})
            set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endwhile()
endfunction()
