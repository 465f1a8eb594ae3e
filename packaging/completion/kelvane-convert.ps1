# PowerShell completion for kelvane-convert. Load it in a session, or from
# your profile ($PROFILE), with:  . .\kelvane-convert.ps1
# A script from a downloaded ZIP is blocked until you run, once:
#     Unblock-File .\kelvane-convert.ps1
# It completes the options, their fixed values and the zone names the
# program itself lists (--list-zones). Made by kelvane-convert
# --generate=complete-powershell from its own table of options.

$kelvaneConvertOptions = @(
    '--iso', '--format=', '--in-text', '--to-seconds', '--list-zones', '--show-zone', '--ceil', '--unit=', '--epoch=', '--id=', '--since=', '--until=', '--dates', '--from-zone=', '--date-format=', '--date-order=', '--year=', '--precision=', '--disambiguation=', '--threads=', '--zone=', '-h', '--help', '--version', '--'
)
$kelvaneConvertValues = @{
    '--unit' = @('s', 'ms', 'us', 'ns')
    '--epoch' = @('unix', 'filetime', 'ldap', 'ntfs', 'ticks', 'dotnet', 'webkit', 'chrome', 'cocoa', 'apple', 'mac-absolute', 'hfs', 'ntp', 'gps', 'excel', 'excel1904', 'ole')
    '--id' = @('uuid', 'ulid', 'objectid', 'twitter', 'discord', 'snowflake=')
    '--date-order' = @('dmy', 'mdy', 'ymd')
    '--precision' = @('s', 'ms', 'us', 'ns')
    '--disambiguation' = @('compatible', 'earlier', 'later', 'reject')
}
$kelvaneConvertZoneOptions = @('--from-zone', '--zone')

Register-ArgumentCompleter -Native -CommandName 'kelvane-convert', 'kelvane-convert.exe' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    # The words before the cursor only: what follows it is not yet the user's concern.
    $words = @($commandAst.CommandElements | Where-Object { $_.Extent.StartOffset -lt $cursorPosition } |
        ForEach-Object { $_.Extent.Text })
    # The program as PowerShell would run it: without the quotes it was typed with.
    $program = $commandAst.CommandElements[0].Extent.Text.Trim('"', "'")
    if ($commandAst.CommandElements[0] -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
        $program = $commandAst.CommandElements[0].Value
    }
    # The word before the one completed: an option whose value comes next.
    $previous = ''
    if ($wordToComplete -eq '') {
        if ($words.Count -ge 2) { $previous = $words[-1] }
    } elseif ($words.Count -ge 3) {
        $previous = $words[-2]
    }

    $option = $null
    $prefix = ''
    $partial = $wordToComplete
    if ($wordToComplete -match '^(--[a-z-]+)=(.*)$') {
        $option = $Matches[1]
        $prefix = "$option="
        $partial = $Matches[2]
    } elseif ($previous -match '^--[a-z-]+$' -and $kelvaneConvertOptions -contains "$previous=") {
        $option = $previous
    }

    $candidates = @()
    if ($option -and $kelvaneConvertZoneOptions -contains $option) {
        $candidates = @(& $program --list-zones 2>$null)
    } elseif ($option -and $kelvaneConvertValues.ContainsKey($option)) {
        $candidates = $kelvaneConvertValues[$option]
    } elseif (-not $option -and $wordToComplete.StartsWith('-')) {
        $candidates = $kelvaneConvertOptions
        $partial = $wordToComplete
    }

    $candidates | Where-Object { $_ -like "$partial*" } | ForEach-Object {
        $text = "$prefix$_"
        # A zone name with spaces, such as a Windows key, is quoted.
        if ($text -match '\s') { $text = "'$text'" }
        [System.Management.Automation.CompletionResult]::new($text, $_, 'ParameterValue', $_)
    }
}
