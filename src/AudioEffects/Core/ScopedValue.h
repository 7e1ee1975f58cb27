#pragma once

/// Gives a variable another value for the length of a scope.
template <typename TVariable, typename TValue = TVariable>
class CScopedValue
{
public:
    CScopedValue(TVariable& variable, TValue value) : m_variable(variable), m_previous(variable) { variable = value; }
    CScopedValue(const CScopedValue&) = delete;
    CScopedValue& operator=(const CScopedValue&) = delete;
    ~CScopedValue() { m_variable = m_previous; }

private:
    TVariable& m_variable;
    TValue m_previous;
};
