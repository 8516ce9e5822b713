@echo off
rem Clears the temporary folders of the user and of the system, and the caches
rem and crash reports that Windows makes again by itself. Files in use stay
rem where they are; nothing asks, and no error is shown.
setlocal
call :clear "%TEMP%"
call :clear "%TMP%"
call :clear "%SystemRoot%\Temp"
call :clear "%LOCALAPPDATA%\Microsoft\Windows\INetCache"
call :clear "%LOCALAPPDATA%\CrashDumps"
call :clear "%ProgramData%\Microsoft\Windows\WER\ReportQueue"
exit /b 0

:clear
rem Only a full path below a drive root: an unset variable leaves "" or "\",
rem and a bare "C:" means whatever folder is current on that drive.
if "%~1"=="" goto :eof
if /i not "%~f1"=="%~1" goto :eof
if "%~pn1"=="\" goto :eof
if not exist "%~1\" goto :eof
pushd "%~1" 2>nul || goto :eof
del /f /s /q /a *.* >nul 2>&1
for /d %%d in (*) do rd /s /q "%%d" >nul 2>&1
popd
goto :eof
